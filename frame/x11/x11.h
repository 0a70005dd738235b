#pragma once
// frame/x11/: what the Linux window does through Xlib where SDL leaves it:
// the senders of the picture (x11_sender.h, x11_image.h), the window's
// settings (x11_window.h) and a screensaver host's lent window
// (host_window.h). Beside SDL2 and Xlib it builds on frame/core/ and
// frame/process/, and on the SDL window it is handed (frame/sdl/).

#include "frame/x11/host_window.h"
#include "frame/x11/x11_image.h"
#include "frame/x11/x11_sender.h"
#include "frame/x11/x11_window.h"
