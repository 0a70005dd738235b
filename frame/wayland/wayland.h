#pragma once
// frame/wayland/: what the Linux window does on a Wayland compositor's own
// protocol where SDL leaves it: the sender of the picture through two shared
// buffers (wayland_sender.h) and the window's settings (wayland_window.h).
// Beside SDL2 and libwayland-client it builds on frame/core/ and
// frame/process/.

#include "frame/wayland/wayland_sender.h"
#include "frame/wayland/wayland_window.h"
