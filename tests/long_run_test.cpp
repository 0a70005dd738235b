// tolvane and quendle reach ever further as the phase grows: run them past the
// tick at which a joint's rounded y first leaves the 16-bit range.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "effects/effects.h"
#include "tests/trace_fixture.h"

namespace arms::testing {
namespace {

// Watches every y rounded at S1 from S3, which every effect has and which runs
// right after it. The tick is read off the phase: skipped ticks are not run.
struct RoundedYWatch {
    static inline const Effect* watched = nullptr;
    static inline long firstOutside = 0; // the first tick with a rounded y outside 16 bits

    static Effect Watching(const Effect& effect)
    {
        watched = &effect;
        firstOutside = 0;
        Effect e = effect;
        e.taper = taper;
        return e;
    }

    static double taper(const SceneState& s, int j)
    {
        if (firstOutside == 0 && (s.PrevY < -32768 || s.PrevY > 32767))
            firstOutside = std::lround(s.Phase / (watched->phaseStep * watched->passes.value_or(1)));
        return watched->taper(s, j);
    }
};

struct LongRun {
    const char* effect;
    long skip;  // the trace starts just before the old end
    long ticks; // and runs on well past it
    // The ticks between which the effect's own bounds put the old end.
    long notBefore;
    long notAfter;
};

// Up to the tick at which 0.5 H + 0.809 t reaches the rounding limit: the
// last possible tick of the old end for quendle.
long QuendleLatest(int height, double phaseStep)
{
    return static_cast<long>(std::ceil((32767.5 - 0.5 * height) / 0.809 / phaseStep));
}

// The first tick at which H / 2 + (21 H / 64) sqrt(t) + 1.5 reaches it: no
// earlier tick of tolvane can overflow 16 bits.
long TolvaneEarliest(int height, double phaseStep)
{
    const double root = (32767.5 - height / 2.0 - 1.5) / (21.0 * height / 64);
    return static_cast<long>(root * root / phaseStep);
}

// The same for quendle, from 0.9 H + t + 0.042 H sqrt(t) + 10.5.
long QuendleEarliest(int height, double phaseStep)
{
    const double b = 0.042 * height;
    const double c = 0.9 * height + 10.5 - 32767.5;
    const double root = (-b + std::sqrt(b * b - 4 * c)) / 2;
    return static_cast<long>(root * root / phaseStep);
}

// Names the case in test listings by its effect.
void PrintTo(const LongRun& r, std::ostream* out) { *out << r.effect; }

class LongRuns : public ::testing::TestWithParam<LongRun> {};

TEST_P(LongRuns, RunOnPastTheTickAtWhichASixteenBitYWouldHaveEndedThem)
{
    const LongRun& r = GetParam();
    const Effect watching = RoundedYWatch::Watching(*effects::Find(r.effect));
    const std::vector<Op> ops = TraceOf(watching, 1920, 1080, r.ticks, r.skip);

    // The run goes on to its last tick with no fatal error.
    ASSERT_EQ(OfKind(ops, "tick").size(), static_cast<std::size_t>(r.ticks));
    for (const Op& op : ops)
        ASSERT_NE(op.kind, "overflow");

    // Every rounded y before the old end fits 16 bits, so those ticks are
    // drawn exactly as with a 16-bit y. The old end lies inside the trace,
    // between the bounds the effect's formulas give.
    const long end = RoundedYWatch::firstOutside;
    EXPECT_GT(end, r.skip);
    EXPECT_LT(end, r.skip + r.ticks / 2);
    EXPECT_GE(end, r.notBefore);
    EXPECT_LE(end, r.notAfter);

    // After it the joints are drawn far beyond the 16-bit range.
    long beyond = 0;
    for (const Op& op : ops)
        if (op.kind == "line" || op.kind == "lineto" || op.kind == "dot")
            beyond += std::fabs(op.y()) > 32768;
    EXPECT_GT(beyond, 0);
}

INSTANTIATE_TEST_SUITE_P(
    OnA1920x1080Surface, LongRuns,
    ::testing::Values(
        // tolvane's own bounds give no latest tick.
        LongRun{"tolvane", 170'500, 300, TolvaneEarliest(1080, 0.05), std::numeric_limits<long>::max()},
        LongRun{"quendle", 190'300, 300, QuendleEarliest(1080, 0.15), QuendleLatest(1080, 0.15)}),
    [](const ::testing::TestParamInfo<LongRun>& info) { return std::string(info.param.effect); });

} // namespace
} // namespace arms::testing
