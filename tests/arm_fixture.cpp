#include "tests/arm_fixture.h"

#include <cmath>

namespace arms::testing {

std::vector<TracedArm> ArmsOf(const std::vector<Op>& ops)
{
    std::vector<TracedArm> arms;
    int width = 1; // the surface's starting pen width
    for (const Op& op : ops) {
        if (op.kind == "width") {
            width = static_cast<int>(op.v.at(0));
        } else if (op.kind == "dot") {
            arms.push_back({op, width, {}, {}});
        } else if (op.kind == "lineto" && !arms.empty()) {
            arms.back().widths.push_back(width);
            arms.back().lines.push_back(op);
        }
    }
    return arms;
}

std::vector<std::vector<Op>> TicksOf(const std::vector<Op>& ops)
{
    std::vector<std::vector<Op>> ticks;
    for (const Op& op : ops) {
        if (op.kind == "tick")
            ticks.emplace_back();
        else if (!ticks.empty())
            ticks.back().push_back(op);
    }
    return ticks;
}

::testing::AssertionResult RootDotsCarryTheLastSegment(const std::vector<TracedArm>& arms)
{
    for (std::size_t a = 1; a < arms.size(); ++a) {
        const TracedArm& before = arms[a - 1];
        if (before.lines.empty())
            return ::testing::AssertionFailure() << "arm " << a - 1 << " has no segment";
        if (arms[a].dotWidth != before.widths.back() || arms[a].dot.colour() != before.lines.back().colour())
            return ::testing::AssertionFailure()
                   << "root dot " << a << " has width " << arms[a].dotWidth << " and colour "
                   << arms[a].dot.colour() << ", the segment before it " << before.widths.back() << " and "
                   << before.lines.back().colour();
    }
    return ::testing::AssertionSuccess();
}

void ExpectTicksShaped(const std::vector<Op>& ops, const TickShape& shape)
{
    SCOPED_TRACE(shape.effect);
    for (const std::vector<Op>& tick : TicksOf(ops)) {
        const std::size_t modeOps = OfKind(tick, "clear").size() + OfKind(tick, "retain").size();
        if (shape.clears) {
            ASSERT_GE(tick.size(), 2u);
            EXPECT_EQ(tick[0].kind, "clear");
            EXPECT_EQ(tick[1].kind, "retain");
            EXPECT_EQ(modeOps, 2u);
        } else {
            EXPECT_EQ(modeOps, 0u);
        }
        const std::size_t arms = static_cast<std::size_t>(shape.passes * shape.arms);
        EXPECT_EQ(OfKind(tick, "dot").size(), arms);
        EXPECT_EQ(OfKind(tick, "lineto").size(), arms * shape.segments);
    }
}

void ExpectMiddleOfLastWideSegmentColoured(const Effect& effect, int width, int height, long ticks)
{
    SCOPED_TRACE(effect.name);
    RasterRun run(effect, width, height);
    run.ticks(ticks);
    const std::vector<TracedArm> arms = ArmsOf(TraceOf(effect, width, height, 1, ticks - 1));
    ASSERT_FALSE(arms.empty());
    const TracedArm& last = arms.back();
    // Only the narrower segments after it are drawn later, starting half
    // its length away from its middle.
    std::size_t j = last.lines.size() - 1;
    while (j > 0 && last.widths[j] < 3)
        --j;
    ASSERT_GE(last.widths[j], 3);
    const Op& from = j == 0 ? last.dot : last.lines[j - 1];
    const Op& to = last.lines[j];
    EXPECT_EQ(PixelAt(run.picture(), (from.x() + to.x()) / 2, (from.y() + to.y()) / 2), ToPixel(to.colour()))
        << "segment " << j + 1;
}

void ExpectNextTickReplacesOrAdds(const Effect& effect, int width, int height, long ticks, bool freshFrames)
{
    SCOPED_TRACE(effect.name);
    RasterRun run(effect, width, height);
    run.ticks(ticks);
    const Raster before = run.picture();
    const Raster alone = run.nextTickAlone();
    run.ticks(1);
    const Raster& after = run.picture();
    long kept = 0;     // pixels of earlier ticks the next one does not draw on
    long mismatch = 0; // pixels that are neither the tick's own nor what was there
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x) {
            const Pixel own = alone.at(x, y);
            const Pixel expected = (own != 0 || freshFrames) ? own : before.at(x, y);
            mismatch += after.at(x, y) != expected;
            kept += own == 0 && before.at(x, y) != 0;
        }
    EXPECT_EQ(mismatch, 0);
    EXPECT_GT(kept, 0) << "the earlier ticks drew nothing the next one misses";
}

Pixel PixelAt(const Raster& raster, double x, double y)
{
    return raster.at(static_cast<int>(PixelHolding(x)), static_cast<int>(PixelHolding(y)));
}

Raster RasterRun::nextTickAlone() const
{
    RasterCanvas fresh(picture().width(), picture().height());
    fresh.SetPenWidth(canvas().penWidth());
    EffectRun next = run();
    next.drawOn(fresh);
    next.tick();
    return fresh.picture();
}

} // namespace arms::testing
