#pragma once
// Frames to a Wayland window in buffers of shared memory of the program's,
// attached to SDL's surface of the window: Wayland has no window surface of
// SDL's, and the one SDL keeps in a GL texture draws the whole window again
// for every frame. The painting thread paints and writes the changed tiles
// into a buffer the compositor does not hold (buffer_pair.h); the thread
// that handles the events attaches it, tells the compositor the tiles and
// commits, which is cheap.
//
// Why the surface's requests stay on the event thread: SDL commits the same
// surface there itself (as it answers the compositor's configure events,
// say). libwayland sends each request whole from any thread, but a surface's
// state between an attach and its commit is one for both: a commit of
// SDL's in between would show the buffer with only part of its damage, and
// the compositor may let go of the buffer before the rest comes, so that
// part would never be shown. Reading and dispatching the buffers' own
// events (their release) is safe on any thread, and is the painting thread's.

#include <memory>

#include <SDL.h>

#include "frame/core/presentation.h"

namespace arms {

// A sender for the window, or null when it is not on Wayland. DisplayError
// when the compositor offers no shared memory or the buffers cannot be made.
std::unique_ptr<FrameSender> MakeWaylandSender(SDL_Window* window);

} // namespace arms
