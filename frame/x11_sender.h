#pragma once
// Frames to an X window from the painting thread, on a connection of the
// program's own (SDL's stays with the event thread): through two X shared
// memory images used in turn where the server offers them, the server's
// completion event telling when one is free again; else as plain images
// over the connection, as to a remote display.

#include <memory>

#include <SDL.h>

#include "frame/presentation.h"

namespace arms {

// A sender for the window, or null where it cannot be one (another video
// driver than X11, no second connection, a visual whose pixels are not the
// raster's): SDL's own window surface then does.
std::unique_ptr<FrameSender> MakeX11Sender(SDL_Window* window);

} // namespace arms
