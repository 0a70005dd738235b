#pragma once
// Frames to the window through SDL's own window surface (X shared memory,
// no GPU round trip), part by part, on the thread that handles the events:
// where no sender of the program's own serves (senders.h).

#include <memory>

#include <SDL.h>

#include "frame/core/presentation.h"

namespace arms {

// A sender for the window. DisplayError when SDL has no surface for the
// window, or one of pixels the picture cannot be converted to.
std::unique_ptr<FrameSender> MakeSurfaceSender(SDL_Window* window);

} // namespace arms
