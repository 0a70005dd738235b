#pragma once
// What SDL leaves to the program on X11. All are harmless on any other
// video driver.

#include <string>

struct SDL_Window;

namespace arms {

// When a connection to the X server breaks (the server ended), the program
// ends at once with status 1 after writing line on stderr, instead of
// Xlib's own message. Holds for every connection, also those opened later.
void EndOnDisplayLoss(const std::string& line);

// What SDL does not settle on the X window itself: the server paints it
// black where the picture has not arrived yet (before the first frame, on an
// expose), and it asks for no decorations even of a window manager that
// starts after it (SDL asks only of one already running).
void SettleX11Window(SDL_Window* window);

// SDL_DestroyWindow, after which the server has answered every request
// made on the window: a failure (a lent window that has gone) reaches the
// handlers in place now, not as SDL closes the connection, when Xlib's own
// handler, which ends the program, is back.
void DestroyX11Window(SDL_Window* window);

// How mapping a window turned out.
enum class MapOutcome {
    Mapped,       // the server shows it (or another driver than X11 does)
    EndRequested, // SIGTERM or SIGINT came first
    Ignored,      // still unmapped after asking for some seconds
};

// Maps the window and waits until the server shows it, asking again while
// nobody acts on the request: a window manager that is still starting can
// lose a map request, and SDL, waiting for its window to be mapped, would
// wait for ever. SDL_ShowWindow then finds it mapped and waits for nothing.
MapOutcome MapX11Window(SDL_Window* window);

} // namespace arms
