#pragma once
// What SDL tells of a window in terms of the window system under it: the
// handles the X and Wayland code of the frame talks to directly.

#include <optional>

#include <SDL.h>
#include <SDL_syswm.h>

namespace arms {

// The window's handles, or none when the window is not on that system.
inline std::optional<SDL_SysWMinfo> WindowSystemInfo(SDL_Window* window, SDL_SYSWM_TYPE system)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != system)
        return std::nullopt;
    return info;
}

} // namespace arms
