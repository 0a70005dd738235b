#pragma once
// What SDL leaves to the program on Wayland. Harmless on any other video
// driver.

#include <optional>
#include <string>

struct SDL_Window;

namespace arms {

// The connection to the compositor the window is on has broken (the
// compositor ended): SDL reports that only as a quit.
bool WaylandConnectionLost(SDL_Window* window);

// What the compositor SDL is about to connect to lacks of what SDL's Wayland
// driver needs, which crashes in its start without it (a seat, above all:
// a headless compositor has none); nothing when it has it all, or when no
// compositor answers at all, which SDL reports in its own words.
std::optional<std::string> WaylandShortcoming();

// Shows the window as SDL_ShowWindow does. On Wayland SDL waits there for
// the compositor to configure the window, and spins for ever should the
// compositor end meanwhile; the program then ends as on a lost display
// (display_loss.h), and as a close does on SIGTERM or SIGINT.
void ShowWaylandWindow(SDL_Window* window);

} // namespace arms
