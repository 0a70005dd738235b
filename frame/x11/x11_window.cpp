#include "frame/x11/x11_window.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <csignal>

#include "frame/process/display_loss.h"
#include "frame/process/end_signals.h"
#include "frame/core/pacing.h"
#include "frame/sdl/window_system.h"

namespace arms {

namespace {

constexpr unsigned long MotifDecorationsGiven = 1ul << 1;

// How often the map state is looked at, when a map request counts as lost
// and how long the window manager gets in all.
constexpr Nanoseconds MapPoll = 2'000'000;
constexpr Nanoseconds MapRequestLost = 250'000'000;
constexpr Nanoseconds MapPatience = 5 * NanosecondsPerSecond;

bool x11Window(SDL_Window* window, Display*& display, ::Window& x)
{
    const std::optional<SDL_SysWMinfo> info = WindowSystemInfo(window, SDL_SYSWM_X11);
    if (!info)
        return false;
    display = info->info.x11.display;
    x = info->info.x11.window;
    return true;
}

extern "C" int displayLost(Display*) { EndForLostDisplay(); }

} // namespace

void EndOnDisplayLoss(const std::string& line)
{
    SetDisplayLossLine(line);
    // A write to the broken connection must reach the handler as an error
    // rather than kill the program with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    XSetIOErrorHandler(displayLost);
}

void SettleX11Window(SDL_Window* window)
{
    Display* display = nullptr;
    ::Window x = 0;
    if (!x11Window(window, display, x))
        return;
    XSetWindowBackground(display, x, BlackPixel(display, DefaultScreen(display)));
    XClearWindow(display, x);

    // The Motif hints every window manager reads: decorations given, none.
    struct {
        unsigned long flags, functions, decorations;
        long inputMode;
        unsigned long status;
    } const noDecorations{MotifDecorationsGiven, 0, 0, 0, 0};
    const Atom hints = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    XChangeProperty(display, x, hints, hints, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&noDecorations), 5);
    XFlush(display);
}

void DestroyX11Window(SDL_Window* window)
{
    Display* display = nullptr;
    ::Window x = 0;
    const bool onX11 = x11Window(window, display, x);
    SDL_DestroyWindow(window);
    if (onX11)
        XSync(display, False);
}

MapOutcome MapX11Window(SDL_Window* window)
{
    Display* display = nullptr;
    ::Window x = 0;
    if (!x11Window(window, display, x))
        return MapOutcome::Mapped;
    const Nanoseconds start = MonotonicNow();
    Nanoseconds asked = start;
    XMapRaised(display, x);
    for (;;) {
        // A round trip: the state as the server has it, and the request
        // above sent. The events stay queued for SDL.
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, x, &attributes))
            return MapOutcome::Ignored;
        if (attributes.map_state == IsViewable)
            return MapOutcome::Mapped;
        const Nanoseconds now = MonotonicNow();
        if (now - start >= MapPatience)
            return attributes.map_state == IsUnmapped ? MapOutcome::Ignored : MapOutcome::Mapped;
        if (EndRequested())
            return MapOutcome::EndRequested;
        if (attributes.map_state == IsUnmapped && now - asked >= MapRequestLost) {
            XMapRaised(display, x);
            asked = now;
        }
        SleepUntil(now + MapPoll);
    }
}

} // namespace arms
