#pragma once
// frame/x11/: what the Linux window does through Xlib where SDL leaves it:
// the sender of the picture (x11_sender.h), the window's settings
// (x11_window.h), a screensaver host's lent window (host_window.h) and the
// failed requests they catch (x11_error_trap.h). Beside SDL2 and Xlib it
// builds on frame/core/ and frame/process/, and on the SDL window it is
// handed (frame/sdl/).

#include "frame/x11/host_window.h"
#include "frame/x11/x11_error_trap.h"
#include "frame/x11/x11_sender.h"
#include "frame/x11/x11_window.h"
