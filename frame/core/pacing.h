#pragma once
// Time on the monotonic clock, and the pacing of periodic events (timer
// ticks, presented frames) that never make up what they miss.

#include <cstdint>

namespace arms {

using Nanoseconds = std::int64_t;

constexpr Nanoseconds NanosecondsPerSecond = 1'000'000'000;

// The monotonic clock: never set back, unaffected by changes of the date.
Nanoseconds MonotonicNow();

// Sleeps until the monotonic clock reaches deadline. Returns false when a
// signal cut the sleep short.
bool SleepUntil(Nanoseconds deadline);

// A periodic event on absolute deadlines, so that the time spent handling
// one event does not push the next one back.
class Pacer {
public:
    Pacer(Nanoseconds period, Nanoseconds start) : period_(period), deadline_(start + period) {}

    Nanoseconds period() const { return period_; }
    Nanoseconds deadline() const { return deadline_; }
    bool due(Nanoseconds now) const { return now >= deadline_; }

    // The event due at deadline() has been handled; now is the time it
    // finished. The next one is due a period after the last deadline, or at
    // once when that too has passed: a late event follows as soon as
    // possible and the ones wholly missed meanwhile are dropped, never made
    // up in a burst. The deadlines stay on the grid of periods from the
    // start, as a periodic timer's do, so a wake-up late by less than a
    // period costs no event.
    void advance(Nanoseconds now)
    {
        deadline_ += period_;
        dropMissed(now);
    }

    // Where events can only be handled in batches at times of their own (a
    // page's animation frames): the events due by now, every deadline passed
    // but at most atMost. The next deadline is then the first one still
    // ahead; the passed ones beyond atMost are dropped.
    long takeDue(Nanoseconds now, long atMost)
    {
        if (now < deadline_)
            return 0;
        const Nanoseconds first = deadline_;
        dropMissed(now);
        const long passed = static_cast<long>((deadline_ - first) / period_) + 1;
        deadline_ += period_;
        return passed < atMost ? passed : atMost;
    }

private:
    // The deadlines wholly missed by now are dropped, never made up: the
    // deadline becomes the last one on the grid that is not after now.
    void dropMissed(Nanoseconds now)
    {
        if (deadline_ < now)
            deadline_ += (now - deadline_) / period_ * period_;
    }

    Nanoseconds period_;
    Nanoseconds deadline_;
};

} // namespace arms
