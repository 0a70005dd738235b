#pragma once
// What SDL leaves to the program on Wayland. Harmless on any other video
// driver.

struct SDL_Window;

namespace arms {

// The connection to the compositor the window is on has broken (the
// compositor ended): SDL reports that only as a quit.
bool WaylandConnectionLost(SDL_Window* window);

// Shows the window as SDL_ShowWindow does. On Wayland SDL waits there for
// the compositor to configure the window, and spins for ever should the
// compositor end meanwhile; the program then ends as on a lost display
// (display_loss.h), and with status 0 on SIGTERM or SIGINT.
void ShowWaylandWindow(SDL_Window* window);

} // namespace arms
