#pragma once
// How the window keeps up, once a second on stderr when ARMS_STATS=1 is in
// the environment: ticks handled, frames presented, the time presenting
// took, the share of the surface sent, CPU use and the phase reached.

#include <string>

#include "frame/core/pacing.h"

namespace arms {

// Frames shown: how many, the pixels sent and the time each took to paint
// and send.
struct FrameTally {
    long frames = 0;
    long long pixels = 0;
    Nanoseconds total = 0;
    Nanoseconds longest = 0;

    void add(Nanoseconds took, long long sent);
    void add(const FrameTally& other);
};

class RunStats {
public:
    RunStats(std::string deliverable, Nanoseconds start);

    // ARMS_STATS=1 asks for the report.
    static bool Wanted();

    void ticked() { ++ticks_; }
    void presented(const FrameTally& frames) { frames_.add(frames); }

    // Prints the line of the second that has passed by now, if one has.
    void report(Nanoseconds now, double phase, long surfacePixels);

private:
    std::string deliverable_;
    Nanoseconds since_;
    double cpuSince_;
    long ticks_ = 0;
    FrameTally frames_;
};

} // namespace arms
