#pragma once
// Drawing into a window that a screensaver host lends the program: the host
// names an X window in XSCREENSAVER_WINDOW and keeps it (its size, place,
// title and pointer are the host's). The program draws on it at its size,
// follows its size changes and ends when it goes away, on SIGTERM or on a
// double-click, where the host leaves the button presses to the program.

#include <optional>
#include <string>

#include <SDL.h>

#include "frame/core/program_arguments.h"
#include "frame/sdl/display.h"

namespace arms {

// A window the program draws in without owning it, and who named it, for
// the messages about it.
struct LentWindow {
    unsigned long id;
    std::string namedBy; // "--window-id", "XSCREENSAVER_WINDOW", "-root"
};

// The window to draw in instead of one of the program's own: the one the
// command line names, else the one in XSCREENSAVER_WINDOW (decimal or
// 0x-hex), else with -root the root window of the display's screen, or the
// virtual root a desktop put over it (__SWM_VROOT); nothing when none is
// asked for. DisplayError when XSCREENSAVER_WINDOW holds no window id, or the
// root cannot be looked for.
std::optional<LentWindow> FindLentWindow(const WindowPlace& place);

// The lent window as an SDL window of the program's, ready to draw on,
// mouse input asked for on SDL's connection. The X window is never changed,
// and stays when the handle goes. DisplayError when the display has no such
// window or it cannot be drawn on.
WindowHandle BorrowHostWindow(const LentWindow& lent);

// The event tells that the borrowed window was destroyed.
bool HostWindowDestroyed(const SDL_Event& event);

} // namespace arms
