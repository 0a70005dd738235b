#pragma once
// How the picture reaches a window on SDL: the first of the senders that
// serves it, tried in turn: buffers of the program's on Wayland, X images
// from the painting thread, SDL's own window surface.

#include <memory>

#include <SDL.h>

#include "frame/core/presentation.h"

namespace arms {

// A sender for the window, made before the window is shown so that a
// window nothing can draw on never is. DisplayError when none can.
std::unique_ptr<FrameSender> MakeSender(SDL_Window* window);

} // namespace arms
