/*
 * Checks the yelvin effect through the list of canvas operations it makes, with no picture
 * compared. TraceOf runs the effect for some ticks at a given size, if asked after skipped ones,
 * and OfKind picks the operations of one kind. Tests that index the list rely on the order within
 * a tick: tick, dot, then eight pairs of width and lineto, 18 operations in all.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "effects/effects.h"
#include "tests/trace_fixture.h"

namespace arms::testing {
namespace {

const Effect& yelvin() { return *effects::Find("yelvin"); }

TEST(Yelvin, FirstArmOn640x480MatchesItsTable)
{
    const std::vector<Op> ops = TraceOf(yelvin(), 640, 480);
    // tick, root dot, then one width and one line per segment: one arm only.
    ASSERT_EQ(ops.size(), 2u + 2u * 8u);
    EXPECT_EQ(ops[0].kind, "tick");
    EXPECT_EQ(ops[0].v.at(0), 1);
    ASSERT_EQ(ops[1].kind, "dot");
    EXPECT_EQ(ops[1].x(), 320);
    EXPECT_EQ(ops[1].y(), 240);

    struct Segment {
        int width;
        int toX;
        int toY;
    };
    const Segment table[] = {{18, 326, 259}, {16, 332, 278}, {14, 339, 297}, {11, 345, 316},
                             {8, 351, 335},  {6, 357, 354},  {4, 364, 373},  {1, 370, 392}};
    // Segment j has its width at 2 + 2j and its line at 3 + 2j, so the last pair is 16 and 17, the
    // end of the 18 operations asserted above.
    for (int j = 0; j < 8; ++j) {
        const Op& width = ops[2 + 2 * j];
        const Op& line = ops[3 + 2 * j];
        ASSERT_EQ(width.kind, "width");
        EXPECT_EQ(width.v.at(0), table[j].width) << "segment " << j + 1;
        ASSERT_EQ(line.kind, "lineto");
        // The joints fall between pixels, so they are rounded to the table's whole numbers.
        EXPECT_EQ(std::lround(line.x()), table[j].toX) << "segment " << j + 1;
        EXPECT_EQ(std::lround(line.y()), table[j].toY) << "segment " << j + 1;
    }
    // Each segment is H / 24 = 20 pixels long.
    EXPECT_NEAR(std::hypot(ops[3].x() - 320, ops[3].y() - 240), 20.0, 1e-4);
}

TEST(Yelvin, OneColourPerTickForTheDotAndEverySegment)
{
    const std::vector<Op> ops = TraceOf(yelvin(), 640, 480);
    for (const Op& op : ops) {
        if (op.kind != "dot" && op.kind != "lineto")
            continue;
        EXPECT_EQ(op.red(), 141);
        EXPECT_EQ(op.green(), 236);
        EXPECT_EQ(op.blue(), 160);
    }
}

TEST(Yelvin, NeverClearsNorRetainsAndRootDotIsOnePixelWide)
{
    const std::vector<Op> ops = TraceOf(yelvin(), 640, 480, 50);
    EXPECT_TRUE(OfKind(ops, "clear").empty());
    EXPECT_TRUE(OfKind(ops, "retain").empty());
    EXPECT_EQ(OfKind(ops, "tick").size(), 50u);
    EXPECT_EQ(OfKind(ops, "dot").size(), 50u);
    // Every dot follows either the start or segment 8's width 1: no width in between.
    for (std::size_t k = 1; k < ops.size(); ++k)
        if (ops[k].kind == "dot" && k >= 2) {
            // The second tick's dot is operation 19: 18 is its tick, 17 the last lineto and 16
            // that line's width, still in force for the dot.
            EXPECT_EQ(ops[k - 1].kind, "tick");
            EXPECT_EQ(ops[k - 2].kind, "lineto");
            EXPECT_EQ(ops[k - 3].v.at(0), 1);
        }
}

TEST(Yelvin, RootOfAnOddHeightLiesOnAHalfPixel)
{
    const std::vector<Op> ops = TraceOf(yelvin(), 1024, 767);
    EXPECT_EQ(ops[1].x(), 512);
    // 767 / 2 is exact in binary, so no tolerance is needed.
    EXPECT_EQ(ops[1].y(), 383.5);
}

TEST(Yelvin, SkippedTicksAreNotPrinted)
{
    const std::vector<Op> ops = TraceOf(yelvin(), 640, 480, 2, 3);
    const std::vector<Op> ticks = OfKind(ops, "tick");
    ASSERT_EQ(ticks.size(), 2u);
    EXPECT_EQ(ticks[0].v.at(0), 4);
    EXPECT_EQ(ticks[1].v.at(0), 5);
    // Tick 4's operations are those of a straight run of five ticks.
    const std::vector<Op> all = TraceOf(yelvin(), 640, 480, 5);
    // The text of three ticks is as long as the start of the five-tick text; cutting that off
    // leaves ticks 4 and 5.
    EXPECT_EQ(TraceText(yelvin(), 640, 480, 2, 3),
              TraceText(yelvin(), 640, 480, 5).substr(TraceText(yelvin(), 640, 480, 3).size()));
}

TEST(Yelvin, JointsStayNearTheRootHoweverLongItRuns)
{
    // Within H / 3 horizontally and H / 3 + 4 vertically, late in a run.
    const std::vector<Op> ops = TraceOf(yelvin(), 640, 480, 20, 100000);
    for (const Op& line : OfKind(ops, "lineto")) {
        // 160 is eight segments of 20 pixels laid end to end.
        EXPECT_LE(std::fabs(line.x() - 320), 160.0 + 1e-3);
        EXPECT_LE(std::fabs(line.y() - 240), 164.0 + 1e-3);
    }
}

} // namespace
} // namespace arms::testing
