#pragma once
// Frames to an X window from the painting thread, on a connection of the
// program's own (SDL's stays with the event thread). Where the server can
// attach shared memory, the picture's raster lives in it and the server
// copies the changed tiles straight from there: nothing is copied in the
// program, and its completion event tells when the raster may be painted
// again. A window whose pixels are laid out otherwise (15, 16 or 30 bits of
// colour) gets the tiles converted into an image of its own pixels, sent
// the same way. Elsewhere (a remote display, or one of the other byte
// order) the tiles go as plain images over the connection, which Xlib puts
// in the server's byte order.

#include <memory>

#include <SDL.h>

#include "frame/core/presentation.h"

namespace arms {

// A sender for the window, or null where it cannot be one: another video
// driver than X11, or no second connection. DisplayError, naming the depth,
// when the window's pixels are not TrueColor of 15 to 32 bits.
std::unique_ptr<FrameSender> MakeX11Sender(SDL_Window* window);

} // namespace arms
