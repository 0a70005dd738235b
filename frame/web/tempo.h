#pragma once
// Timer1's tempo where the ticks can only run when the page is drawn: at
// every animation frame, every tick whose deadline has passed, on the event
// cycle's Pacer (Pacer::takeDue, RunDueTicks) and the page's clock.

#include <cmath>

#include "frame/core/pacing.h"

namespace arms {

// A page is drawn some sixty times a second, so the ticks come in batches
// of about sixteen. Past this many at once (a tab that was hidden, a frame
// that took long) the missed ones are dropped, never made up in a burst.
constexpr long MaxTicksAtOnce = 100;

// A time on the page's clock, in milliseconds as the page has it, in nanoseconds.
inline Nanoseconds PageNanoseconds(double milliseconds) { return std::llround(milliseconds * 1e6); }

} // namespace arms
