/*
 * Deals with the compositor around SDL: a probe of what it offers, a test for a broken connection,
 * and a window show that can be interrupted. The probe opens and closes a connection of its own,
 * while the other two work on the one SDL holds for the window. Showing the window blocks the
 * calling thread inside SDL, so a second thread watches meanwhile and ends the process itself if
 * need be.
 */
#include "frame/wayland/wayland_window.h"

#include <SDL.h>
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>
#include <unistd.h>
#include <vector>
#include <wayland-client.h>

#include "frame/process/display_loss.h"
#include "frame/process/end_signals.h"
#include "frame/core/pacing.h"
#include "frame/sdl/window_system.h"

namespace arms {

namespace {

constexpr Nanoseconds WatchPoll = 2'000'000;

// Null off Wayland, which the callers turn into "not lost" and a plain SDL_ShowWindow.
wl_display* waylandDisplay(SDL_Window* window)
{
    const std::optional<SDL_SysWMinfo> info = WindowSystemInfo(window, SDL_SYSWM_WAYLAND);
    return info ? info->info.wl.display : nullptr;
}

// The interfaces the driver binds at its start, and what each is to a user.
struct Needed {
    const char* interface;
    const char* what;
};

constexpr Needed NeededInterfaces[] = {
    {"wl_compositor", "no compositor interface"},
    {"wl_shm", "no shared memory"},
    {"xdg_wm_base", "no desktop windows (xdg-shell)"},
    {"wl_seat", "no seat (no pointer, no keyboard)"},
};

void announced(void* data, wl_registry*, std::uint32_t, const char* interface, std::uint32_t)
{
    auto* found = static_cast<std::vector<std::string>*>(data);
    // Copied into a string, since the event's argument lasts only as long as this call.
    found->emplace_back(interface);
}

void withdrawn(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener registryListener{announced, withdrawn};

} // namespace

std::optional<std::string> WaylandShortcoming()
{
    wl_display* display = wl_display_connect(nullptr);
    if (!display)
        return std::nullopt;
    std::vector<std::string> found;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &found);
    // Two round trips: the globals, then the seat's first events.
    const bool answered = wl_display_roundtrip(display) >= 0 && wl_display_roundtrip(display) >= 0;
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    if (!answered)
        return "it stopped answering";
    // The first gap in table order is the one told: without wl_shm and wl_seat the answer is "it
    // has no shared memory".
    for (const Needed& needed : NeededInterfaces)
        if (std::find(found.begin(), found.end(), needed.interface) == found.end())
            return std::string("it has ") + needed.what;
    return std::nullopt;
}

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
            // _exit runs no destructors or exit handlers, which matters while the other thread is
            // still inside SDL.
            if (EndRequested())
                _exit(0);
            SleepUntil(MonotonicNow() + WatchPoll);
        }
    });
    SDL_ShowWindow(window);
    // Must come before the join, which would otherwise wait for ever; the watch sees it after one
    // sleep at most, about 2 ms.
    shown = true;
    watch.join();
}

} // namespace arms
