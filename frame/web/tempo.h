#pragma once
// The 1 ms timer's tempo where the ticks can only run when the page is
// drawn: at every animation frame, every tick whose deadline has passed.

#include <algorithm>

#include "engine/engine.h"

namespace arms {

constexpr double TickPeriodMs = 1000.0 / TicksPerSecond;
// A page is drawn some sixty times a second, so the ticks come in batches
// of about sixteen. Past this many at once (a tab that was hidden, a frame
// that took long) the missed ones are dropped, never made up in a burst.
constexpr long MaxTicksAtOnce = 100;

// Absolute deadlines, on the page's clock in milliseconds: the time a batch
// takes does not push the next deadline back.
class TickTempo {
public:
    explicit TickTempo(double start) : deadline_(start + TickPeriodMs) {}

    // The ticks due by now, at most MaxTicksAtOnce. The next deadline is then
    // the first one still ahead, whether or not all the ones passed run.
    long due(double now)
    {
        if (now < deadline_)
            return 0;
        const long passed = static_cast<long>((now - deadline_) / TickPeriodMs) + 1;
        deadline_ += static_cast<double>(passed) * TickPeriodMs;
        return std::min(passed, MaxTicksAtOnce);
    }

    double deadline() const { return deadline_; }

private:
    double deadline_;
};

} // namespace arms
