#pragma once
// Drawing into a window that a screensaver host lends the program: the host
// names an X window in XSCREENSAVER_WINDOW and keeps it (its size, place,
// title and pointer are the host's). The program draws on it at its size,
// follows its size changes and ends when it goes away, on SIGTERM or on a
// double-click, where the host leaves the button presses to the program.

#include <optional>

#include <SDL.h>

#include "frame/sdl/display.h"

namespace arms {

// The X window id in XSCREENSAVER_WINDOW, decimal or 0x-hex; nothing when
// the variable is not set or empty. DisplayError when it holds anything else.
std::optional<unsigned long> HostWindowId();

// The host's window as an SDL window of the program's, ready to draw on,
// mouse input asked for on SDL's connection. The X window is never changed,
// and stays when the handle goes. DisplayError when the display has no such
// window or it cannot be drawn on.
WindowHandle BorrowHostWindow(unsigned long id);

// The event tells that the borrowed window was destroyed.
bool HostWindowDestroyed(const SDL_Event& event);

} // namespace arms
