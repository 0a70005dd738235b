#include "frame/window.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "frame/sdl/display.h"
#include "frame/sdl/senders.h"
#include "frame/process/end_signals.h"
#include "frame/x11/host_window.h"
#include "frame/core/pacing.h"
#include "frame/core/presentation.h"
#include "frame/core/run_stats.h"
#include "frame/process/standard_streams.h"
#include "frame/process/stderr_hold.h"
#include "frame/wayland/wayland_window.h"

namespace arms {

namespace {

constexpr Nanoseconds TickPeriod = NanosecondsPerSecond / TicksPerSecond; // Timer1
constexpr Nanoseconds PointerRestTime = 3 * NanosecondsPerSecond;
// Events taken from SDL's queue in one go.
constexpr int EventBatch = 64;

// The pointer disappears while the mouse rests and comes back when it moves,
// over a window of the program's own; over a borrowed one it is the host's.
class PointerHider {
public:
    PointerHider(Nanoseconds now, bool ownWindow) : lastMoved_(now), ownWindow_(ownWindow) {}

    void moved(Nanoseconds now)
    {
        lastMoved_ = now;
        if (!shown_) {
            SDL_ShowCursor(SDL_ENABLE);
            shown_ = true;
        }
    }

    void update(Nanoseconds now)
    {
        if (ownWindow_ && shown_ && now - lastMoved_ >= PointerRestTime) {
            SDL_ShowCursor(SDL_DISABLE);
            shown_ = false;
        }
    }

private:
    Nanoseconds lastMoved_;
    bool ownWindow_;
    bool shown_ = true;
};

// The event cycle of one shown window: input and the end between ticks,
// ticks on the timer, frames at the display's refresh rate.
class EventCycle {
public:
    // hosted: the window is borrowed from a screensaver host.
    // size: the window's, as the sender found it.
    EventCycle(const Effect& effect, SDL_Window* window, bool hosted, std::unique_ptr<FrameSender> sender,
               PixelSize size)
        : effect_(effect),
          window_(window),
          hosted_(hosted),
          presentation_(std::move(sender), size.width, size.height),
          canvas_(presentation_.canvas()),
          ticks_(TickPeriod, MonotonicNow()),
          frames_(NanosecondsPerSecond / RefreshRate(window), MonotonicNow()),
          pointer_(MonotonicNow(), !hosted),
          stats_(effect.name, MonotonicNow()),
          statsWanted_(RunStats::Wanted())
    {
    }

    // Runs until the program ends; returns its exit status.
    int run();

private:
    enum class Next { Continue, End };

    Next handleEvents();
    Next handle(const SDL_Event& event, Nanoseconds now);
    void followSurface();
    int fatal(const FatalError& error);

    const Effect& effect_;
    SDL_Window* window_;
    bool hosted_;
    Presentation presentation_;
    Canvas& canvas_;
    SceneState scene_;
    Pacer ticks_;
    Pacer frames_;
    PointerHider pointer_;
    RunStats stats_;
    bool statsWanted_;
};

int EventCycle::run()
{
    try {
        // The activation: once, now that the window is shown, before any tick.
        InitialiseScene(effect_, scene_, canvas_.SurfaceWidth(), canvas_.SurfaceHeight());
    } catch (const FatalError& e) {
        return fatal(e);
    }
    presentation_.markAllChanged();
    presentation_.present();
    ticks_ = Pacer(TickPeriod, MonotonicNow());

    for (;;) {
        while (!SleepUntil(ticks_.deadline())) {
            if (EndRequested())
                return 0;
        }
        if (EndRequested() || handleEvents() == Next::End)
            return 0;
        try {
            ArmTick(effect_, scene_, canvas_);
        } catch (const FatalError& e) {
            return fatal(e);
        }
        Nanoseconds now = MonotonicNow();
        ticks_.advance(now);
        stats_.ticked();
        presentation_.deliver();
        // The hand-over of a frame is a swap of two lists; when the frame
        // before is still being painted, the next tick tries again.
        if (frames_.due(now) && presentation_.present())
            frames_.advance(now);
        pointer_.update(now);
        if (statsWanted_) {
            stats_.presented(presentation_.takeTally());
            stats_.report(now, scene_.Phase, static_cast<long>(presentation_.width()) * presentation_.height());
        }
    }
}

EventCycle::Next EventCycle::handleEvents()
{
    // One look at the display, then only what had arrived by then: a flood
    // of input can delay the next tick by this batch, never starve it.
    SDL_PumpEvents();
    const Nanoseconds now = MonotonicNow();
    SDL_Event events[EventBatch];
    int count = 0;
    while ((count = SDL_PeepEvents(events, EventBatch, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT)) > 0)
        for (int i = 0; i < count; ++i)
            if (handle(events[i], now) == Next::End)
                return Next::End;
    return Next::Continue;
}

EventCycle::Next EventCycle::handle(const SDL_Event& event, Nanoseconds now)
{
    switch (event.type) {
    case SDL_QUIT:
        // A compositor that ended shows as a quit, an X server that ended
        // ends the program as soon as it is noticed (x11_window.h).
        if (WaylandConnectionLost(window_))
            throw DisplayError("lost the connection to " + DisplayDescription());
        return Next::End;
    case SDL_MOUSEBUTTONDOWN:
        // SDL counts the clicks within the desktop's double-click time.
        if (event.button.button == SDL_BUTTON_LEFT && event.button.clicks >= 2)
            return Next::End;
        break;
    case SDL_MOUSEMOTION:
        pointer_.moved(now);
        break;
    case SDL_SYSWMEVENT:
        // A borrowed window's host took it back: its close.
        if (HostWindowDestroyed(event))
            return Next::End;
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            return Next::End;
        case SDL_WINDOWEVENT_EXPOSED:
            // Repainted from the raster whatever the drawing mode: the
            // picture is never lost to a window passing over it.
            presentation_.markAllChanged();
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            followSurface();
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
    return Next::Continue;
}

void EventCycle::followSurface()
{
    const PixelSize size = presentation_.surfaceSize();
    if (size.width == presentation_.width() && size.height == presentation_.height())
        return;
    presentation_.resize(size.width, size.height);
    // The program's own window keeps the scene it read at activation (a mode
    // change keeps the picture where it overlaps). A lent window is the
    // host's to size, and the figure follows it: the scene reads the new size
    // as an activation does, the phase and the picture drawn so far kept.
    if (hosted_)
        InitialiseScene(effect_, scene_, canvas_.SurfaceWidth(), canvas_.SurfaceHeight());
}

int EventCycle::fatal(const FatalError& error)
{
    const std::string message = std::string(effect_.name) + ": " + error.what();
    std::fprintf(stderr, "%s\n", message.c_str());
    EndSignalsFail();
    // A host covers the screen with its window and keeps the input: a box
    // would wait there unseen until the host ends the program.
    if (!hosted_)
        ShowFatalMessage(effect_.name, message, window_);
    return 1;
}

} // namespace

namespace {

int runWindow(const Effect& effect, const WindowPlace& place)
{
    try {
        // Until the window shows, the display libraries' notes stay off the
        // terminal; the program's own lines come after.
        std::optional<StderrHold> libraryNotes(std::in_place);
        DisplaySession session(effect.name, *libraryNotes);
        // A screensaver host lends an X window, or the root window is asked
        // for; elsewhere there is none.
        const std::optional<LentWindow> host = OnWayland() ? std::nullopt : FindLentWindow(place);
        WindowHandle window = host ? BorrowHostWindow(*host) : CreateFormWindow();
        std::unique_ptr<FrameSender> sender = MakeSender(window.get());
        // A borrowed window is the host's to show.
        if (!host && !ShowFormWindow(window.get()))
            return 0; // ended while the window manager was slow to show it
        // What the desktop made of the window once shown is its client area.
        SDL_PumpEvents();
        const PixelSize size = sender->surfaceSize();
        libraryNotes.reset();
        EventCycle cycle(effect, window.get(), host.has_value(), std::move(sender), size);
        return cycle.run();
    } catch (const std::exception& e) {
        // A display that cannot be opened or used, mostly (DisplayError).
        std::fprintf(stderr, "%s: %s\n", effect.name, e.what());
        return 1;
    }
}

} // namespace

int RunWindow(const Effect& effect, const WindowPlace& place)
{
    if (!OpenStandardStreams())
        return 1;
    InstallEndSignals();
    const int status = runWindow(effect, place);
    // The window and the display released: a host that sent the signal sees
    // the program killed by it.
    if (status == 0 && RequestedEndSignal() != 0)
        EndBySignal(RequestedEndSignal());
    return status;
}

} // namespace arms
