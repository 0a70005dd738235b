#include "frame/core/pacing.h"

#include <cerrno>
#include <ctime>

namespace arms {

namespace {

timespec toTimespec(Nanoseconds t)
{
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(t / NanosecondsPerSecond);
    ts.tv_nsec = static_cast<long>(t % NanosecondsPerSecond);
    return ts;
}

} // namespace

Nanoseconds MonotonicNow()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<Nanoseconds>(ts.tv_sec) * NanosecondsPerSecond + ts.tv_nsec;
}

bool SleepUntil(Nanoseconds deadline)
{
    // An absolute deadline holds the period exactly; a relative sleep of one
    // period would add the wake-up latency to every tick.
    const timespec ts = toTimespec(deadline);
    return clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) != EINTR;
}

} // namespace arms
