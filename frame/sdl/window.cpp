#include "frame/window.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "frame/core/event_cycle.h"
#include "frame/process/end_signals.h"
#include "frame/process/standard_streams.h"
#include "frame/process/stderr_hold.h"
#include "frame/sdl/display.h"
#include "frame/sdl/senders.h"
#include "frame/wayland/wayland_window.h"
#include "frame/x11/host_window.h"

namespace arms {

namespace {

// Events taken from SDL's queue in one go.
constexpr int EventBatch = 64;

// The SDL window as the event cycle's host: input and the end between
// ticks, the pointer over a window of the program's own (over a borrowed
// one it is the host's), the fatal message in a box.
class SdlFrame final : public FrameHost {
public:
    // hosted: the window is borrowed from a screensaver host.
    // size: the window's, as the sender found it.
    SdlFrame(const Effect& effect, SDL_Window* window, bool hosted, std::unique_ptr<FrameSender> sender,
             PixelSize size)
        : effect_(effect),
          window_(window),
          hosted_(hosted),
          presentation_(std::move(sender), size.width, size.height),
          cycle_(effect, presentation_, *this)
    {
    }

    // Runs until the program ends; returns its exit status.
    int run() { return cycle_.run(); }

    int refreshRate() override { return RefreshRate(window_); }
    bool sleepUntil(Nanoseconds deadline) override { return SleepUntil(deadline); }
    bool endRequested() override { return EndRequested(); }
    bool handleEvents() override;
    bool hidePointer() override;
    void showPointer() override { SDL_ShowCursor(SDL_ENABLE); }
    void showFatal(const std::string& message) override;

private:
    enum class Next { Continue, End };

    Next handle(const SDL_Event& event, Nanoseconds now);
    Next followSurface();

    const Effect& effect_;
    SDL_Window* window_;
    bool hosted_;
    Presentation presentation_;
    EventCycle cycle_;
};

bool SdlFrame::handleEvents()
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
                return false;
    return true;
}

SdlFrame::Next SdlFrame::handle(const SDL_Event& event, Nanoseconds now)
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
        cycle_.pointerMoved(now);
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
            return followSurface();
        default:
            break;
        }
        break;
    default:
        break;
    }
    return Next::Continue;
}

SdlFrame::Next SdlFrame::followSurface()
{
    const PixelSize size = presentation_.surfaceSize();
    if (size.width == presentation_.width() && size.height == presentation_.height())
        return Next::Continue;
    presentation_.resize(size.width, size.height);
    // The program's own window keeps the scene it read at activation (a mode
    // change keeps the picture where it overlaps). A lent window is the
    // host's to size, and the figure follows it: the scene reads the new size
    // as an activation does, the phase and the picture drawn so far kept.
    if (hosted_ && !cycle_.reactivate())
        return Next::End;
    return Next::Continue;
}

bool SdlFrame::hidePointer()
{
    if (hosted_)
        return false;
    SDL_ShowCursor(SDL_DISABLE);
    return true;
}

void SdlFrame::showFatal(const std::string& message)
{
    EndSignalsFail();
    // A host covers the screen with its window and keeps the input: a box
    // would wait there unseen until the host ends the program.
    if (!hosted_)
        ShowFatalMessage(effect_.name, message, window_);
}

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
        SdlFrame frame(effect, window.get(), host.has_value(), std::move(sender), size);
        return frame.run();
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
