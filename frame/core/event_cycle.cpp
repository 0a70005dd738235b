#include "frame/core/event_cycle.h"

#include <cstdio>

namespace arms {

EventCycle::EventCycle(const Effect& effect, Presentation& presentation, FrameHost& host)
    : handlers_(effect, presentation.canvas()),
      presentation_(presentation),
      host_(host),
      stats_(effect.name, MonotonicNow()),
      statsWanted_(RunStats::Wanted()),
      pointerMovedAt_(MonotonicNow())
{
}

int EventCycle::run()
{
    // The activation: once, now that the window is shown, before any tick.
    if (!handlers_.activate())
        return fatal();
    presentation_.markAllChanged();
    presentation_.present();

    const Nanoseconds start = MonotonicNow();
    Pacer ticks(TickPeriod, start);
    Pacer frames(NanosecondsPerSecond / host_.refreshRate(), start);
    // Where the events are looked at before every sleep, the pacer of the
    // looks is never asked.
    const Nanoseconds eventPeriod = host_.eventPeriod();
    Pacer looks(eventPeriod > 0 ? eventPeriod : TickPeriod, start);
    pointerMovedAt_ = start;
    for (;;) {
        if (eventPeriod == 0 || looks.due(MonotonicNow())) {
            if (host_.endRequested() || !host_.handleEvents())
                return handlers_.fatalMessage().empty() ? 0 : fatal();
            const Nanoseconds now = MonotonicNow();
            restPointer(now);
            looks.advance(now);
        }
        // The deadlines are the pacer's; the sleep may end a little after one.
        if (!host_.sleepUntil(ticks.deadline()) && host_.endRequested())
            return 0;
        if (!ticks.due(MonotonicNow()))
            continue;
        if (!handlers_.tick())
            return fatal();
        const Nanoseconds now = MonotonicNow();
        ticks.advance(now);
        stats_.ticked();
        presentation_.deliver();
        host_.ticked(now);
        // The hand-over of a frame is a swap of two lists; when the frame
        // before is still being painted, the next tick tries again.
        if (frames.due(now) && presentation_.present())
            frames.advance(now);
        if (statsWanted_) {
            stats_.presented(presentation_.takeTally());
            stats_.report(now, handlers_.scene().Phase,
                          static_cast<long>(presentation_.width()) * presentation_.height());
        }
    }
}

void EventCycle::pointerMoved(Nanoseconds now)
{
    pointerMovedAt_ = now;
    if (!pointerShown_) {
        host_.showPointer();
        pointerShown_ = true;
    }
}

void EventCycle::restPointer(Nanoseconds now)
{
    if (pointerShown_ && now - pointerMovedAt_ >= PointerRestTime && host_.hidePointer())
        pointerShown_ = false;
}

int EventCycle::fatal()
{
    const std::string& message = handlers_.fatalMessage();
    std::fprintf(stderr, "%s\n", message.c_str());
    std::fflush(stderr);
    host_.showFatal(message);
    return 1;
}

} // namespace arms
