// The page's tick tempo: batches of the ticks that fell due, on absolute
// deadlines, with the missed ones past the bound dropped (the event cycle's
// Pacer at the page's animation frames, on the page's clock).

#include <gtest/gtest.h>

#include "frame/core/event_cycle.h"
#include "frame/web/tempo.h"

namespace arms {
namespace {

struct Frame {
    double at;      // ms after the start
    long wanted;    // ticks due then
};

struct TempoCase {
    const char* name;
    std::vector<Frame> frames;
};

class TempoTest : public testing::TestWithParam<TempoCase> {};

TEST_P(TempoTest, RunsWhatFellDue)
{
    const double start = 123456.25;
    Pacer tempo(TickPeriod, PageNanoseconds(start));
    for (const Frame& f : GetParam().frames) {
        EXPECT_EQ(tempo.takeDue(PageNanoseconds(start + f.at), MaxTicksAtOnce), f.wanted) << "at " << f.at << " ms";
        EXPECT_GT(tempo.deadline(), PageNanoseconds(start + f.at)) << "at " << f.at << " ms";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Frames, TempoTest,
    testing::Values(
        TempoCase{"nothing_before_the_first_deadline", {{0.0, 0}, {0.999, 0}, {1.0, 1}}},
        // 60 frames a second: 16 or 17 ticks a frame, a thousand a second.
        TempoCase{"sixty_frames_a_second", {{16.667, 16}, {33.333, 17}, {50.0, 17}, {66.667, 16}, {83.333, 17}}},
        // A batch that runs late does not push the deadlines back.
        TempoCase{"deadlines_hold", {{16.9, 16}, {17.0, 1}, {17.5, 0}, {20.0, 3}}},
        // A hidden tab, back after five seconds: a hundred ticks, not five
        // thousand, and then the tempo again from there.
        TempoCase{"missed_ones_dropped_past_the_bound", {{5000.5, MaxTicksAtOnce}, {5000.9, 0}, {5001.0, 1}, {5017.0, 16}}},
        TempoCase{"just_the_bound", {{100.0, 100}, {200.5, 100}, {301.0, 100}}}),
    [](const testing::TestParamInfo<TempoCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace arms
