#include "frame/wayland_window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <atomic>
#include <thread>
#include <unistd.h>
#include <wayland-client-core.h>

#include "frame/display_loss.h"
#include "frame/end_signals.h"
#include "frame/pacing.h"

namespace arms {

namespace {

constexpr Nanoseconds WatchPoll = 2'000'000;

wl_display* waylandDisplay(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND)
        return nullptr;
    return info.info.wl.display;
}

} // namespace

bool WaylandConnectionLost(SDL_Window* window)
{
    wl_display* display = waylandDisplay(window);
    return display && wl_display_get_error(display) != 0;
}

void ShowWaylandWindow(SDL_Window* window)
{
    wl_display* display = waylandDisplay(window);
    if (!display) {
        SDL_ShowWindow(window);
        return;
    }
    // SDL's wait never looks up; the watch reads what the connection's error
    // is (libwayland guards it) and the flag of the end signals.
    std::atomic<bool> shown = false;
    std::thread watch([&] {
        while (!shown) {
            if (wl_display_get_error(display) != 0)
                EndForLostDisplay();
            if (EndRequested())
                _exit(0);
            SleepUntil(MonotonicNow() + WatchPoll);
        }
    });
    SDL_ShowWindow(window);
    shown = true;
    watch.join();
}

} // namespace arms
