// The pacing of ticks and frames: deadlines on a grid of periods, missed
// ones never made up.

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frame/core/pacing.h"
#include "tests/case_name.h"

namespace arms {
namespace {

constexpr Nanoseconds Ms = 1'000'000;

struct PacerCase {
    std::string what;
    std::vector<Nanoseconds> handledAt; // when each successive event finished
    std::vector<Nanoseconds> deadlines; // the deadline after each
};

void PrintTo(const PacerCase& c, std::ostream* os) { *os << c.what; }

class PacerTest : public ::testing::TestWithParam<PacerCase> {};

TEST_P(PacerTest, DeadlinesFollowTheRule)
{
    const PacerCase& c = GetParam();
    Pacer pacer(Ms, 0);
    ASSERT_EQ(pacer.deadline(), Ms);
    for (std::size_t i = 0; i < c.handledAt.size(); ++i) {
        pacer.advance(c.handledAt[i]);
        EXPECT_EQ(pacer.deadline(), c.deadlines[i]) << c.what << ", event " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ticks, PacerTest,
    ::testing::Values(
        // Handling time inside the period never pushes the next deadline.
        PacerCase{"on time", {Ms + Ms / 3, 2 * Ms + 9 * Ms / 10, 3 * Ms}, {2 * Ms, 3 * Ms, 4 * Ms}},
        // Late, but before the next deadline: nothing is lost.
        PacerCase{"a little late", {Ms + Ms / 2, 2 * Ms + Ms / 2}, {2 * Ms, 3 * Ms}},
        // Woken late, past the next deadline: that one at once, and the
        // grid holds, so nothing is lost.
        PacerCase{"late past the next", {2 * Ms + Ms / 5, 2 * Ms + 3 * Ms / 10}, {2 * Ms, 3 * Ms}},
        // Five periods late: the next event at once, then one period on;
        // the four missed ones are not made up.
        PacerCase{"a long stall", {6 * Ms, 6 * Ms + Ms / 10, 7 * Ms + Ms / 10}, {6 * Ms, 7 * Ms, 8 * Ms}},
        // Every event slower than the period: each follows at once.
        PacerCase{"a slow handler", {3 * Ms, 6 * Ms, 9 * Ms}, {3 * Ms, 6 * Ms, 9 * Ms}}),
    CaseName<PacerCase>);

TEST(Pacer, DueOnlyFromTheDeadline)
{
    Pacer pacer(16 * Ms, 100 * Ms);
    EXPECT_FALSE(pacer.due(115 * Ms));
    EXPECT_TRUE(pacer.due(116 * Ms));
    EXPECT_TRUE(pacer.due(500 * Ms));
}

TEST(Pacer, SleepUntilReachesTheDeadline)
{
    const Nanoseconds deadline = MonotonicNow() + 2 * Ms;
    while (!SleepUntil(deadline)) {
    }
    EXPECT_GE(MonotonicNow(), deadline);
}

} // namespace
} // namespace arms
