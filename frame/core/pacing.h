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
        if (deadline_ < now)
            deadline_ += (now - deadline_) / period_ * period_;
    }

private:
    Nanoseconds period_;
    Nanoseconds deadline_;
};

} // namespace arms
