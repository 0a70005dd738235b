#pragma once
// frame/sdl/: the Linux window on SDL2, the frame's RunWindow there: the
// video session and Form1 (display.h), the sender of the picture chosen
// from the list of them (senders.h; SDL's own surface in surface_sender.h),
// the event cycle's host (window.cpp) and the window system's handles behind
// SDL's window (window_system.h). It builds on frame/core/ and
// frame/process/, and reaches X11 and Wayland through frame/x11/ and
// frame/wayland/ for what SDL leaves to them.

#include "frame/sdl/display.h"
#include "frame/sdl/senders.h"
#include "frame/window.h"
