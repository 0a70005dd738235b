// quendle and water: thick arms from roots that move with the phase.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "effects/effects.h"
#include "tests/arm_fixture.h"

namespace arms::testing {
namespace {

const Effect& named(const std::string& name) { return *effects::Find(name); }

// The effect's taper of segment j at the first tick's phase.
double FirstTickTaper(const Effect& effect, int j)
{
    SceneState scene;
    InitialiseScene(effect, scene, 1024, 768);
    scene.Phase = effect.phaseStep;
    if (effect.phaseTerms)
        effect.phaseTerms(scene);
    return effect.taper(scene, j);
}

// The lowest and highest of some values seen.
struct Range {
    int low = 1 << 30;
    int high = -(1 << 30);

    void take(int v)
    {
        low = std::min(low, v);
        high = std::max(high, v);
    }
    bool operator==(const Range&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Range& r) { return out << r.low << ".." << r.high; }

// What the first tick draws for arm 1.
struct FirstTick {
    const char* effect;
    double rootXShare;         // root x over W
    double rootYShare;         // root y over H, within rootYTolerance pixels
    double rootYTolerance;
    double firstTaper, lastTaper; // to one decimal
    int firstWidth, lastWidth;
    double maxLengthShare;     // the arm's length over H, at most
    Range red, green, blue;    // over the whole arm
};

const FirstTick firstTicks[] = {
    // quendle: the rest height 0.5 H + (0.4 H) / (1 + 0.15 / 10), swung by at most t.
    {"quendle", 0.5, 0.5 + 0.4 / 1.015, 0.15, 97.2, 39.3, 26, 5, 0.068, {124, 124}, {128, 128}, {157, 161}},
    // water: (W / 2 + (W / 4) sin(0.05 / 50.12)) + (W / 8) cos(0.05 / 1.1) and
    // 0.5 H + (0.4 H) cos(0.05 / 3.7), each about 0.001 short of its share.
    {"water", 0.625, 0.9, 0.001 * 768, 96.8, 43.3, 35, 15, 0.039, {71, 102}, {141, 141}, {196, 196}},
};

TEST(MovingRoots, FirstTickOfArmOne)
{
    for (const FirstTick& f : firstTicks) {
        const Effect& effect = named(f.effect);
        const std::vector<TracedArm> arms = ArmsOf(TraceOf(effect, 1024, 768));
        ASSERT_EQ(arms.size(), static_cast<std::size_t>(effect.arms)) << f.effect;
        const TracedArm& arm = arms[0];

        // The root dot: black, one pixel, where the root formulas put it.
        EXPECT_EQ(arm.dot.colour(), 0u) << f.effect;
        EXPECT_EQ(arm.dotWidth, 1) << f.effect;
        EXPECT_NEAR(arm.dot.x(), f.rootXShare * 1024, 0.001 * 1024) << f.effect;
        EXPECT_NEAR(arm.dot.y(), f.rootYShare * 768, f.rootYTolerance) << f.effect;

        const int S = effect.segments;
        EXPECT_NEAR(FirstTickTaper(effect, 1), f.firstTaper, 0.05) << f.effect;
        EXPECT_NEAR(FirstTickTaper(effect, S), f.lastTaper, 0.05) << f.effect;
        ASSERT_EQ(arm.widths.size(), static_cast<std::size_t>(S)) << f.effect;
        EXPECT_EQ(arm.widths.front(), f.firstWidth) << f.effect;
        EXPECT_EQ(arm.widths.back(), f.lastWidth) << f.effect;

        double length = 0;
        double x = arm.dot.x();
        double y = arm.dot.y();
        Range red, green, blue;
        for (const Op& line : arm.lines) {
            length += std::hypot(line.x() - x, line.y() - y);
            x = line.x();
            y = line.y();
            red.take(line.red());
            green.take(line.green());
            blue.take(line.blue());
        }
        EXPECT_LE(length, f.maxLengthShare * 768) << f.effect;
        EXPECT_EQ(red, f.red) << f.effect;
        EXPECT_EQ(green, f.green) << f.effect;
        EXPECT_EQ(blue, f.blue) << f.effect;
    }
}

TEST(MovingRoots, RootDotsCarryThePreviousArmsLastSegment)
{
    // Across ticks too: arm 1's dot takes the previous tick's last arm's tip,
    // for quendle right after the clear.
    for (const char* effect : {"quendle", "water"}) {
        const std::vector<TracedArm> arms = ArmsOf(TraceOf(named(effect), 640, 480, 4));
        ASSERT_EQ(arms.size(), 4u * named(effect).arms) << effect;
        EXPECT_TRUE(RootDotsCarryTheLastSegment(arms)) << effect;
    }
}

TEST(MovingRoots, SurfaceModes)
{
    const std::vector<Op> quendle = TraceOf(named("quendle"), 640, 480, 3);
    for (const std::vector<Op>& tick : TicksOf(quendle)) {
        ASSERT_GE(tick.size(), 2u);
        EXPECT_EQ(tick[0].kind, "clear");
        EXPECT_EQ(tick[1].kind, "retain");
    }
    const std::vector<Op> water = TraceOf(named("water"), 640, 480, 3);
    EXPECT_TRUE(OfKind(water, "clear").empty());
    for (const std::vector<Op>& tick : TicksOf(water))
        EXPECT_EQ(tick.at(0).kind, "retain");
}

// The root dots of the tick after `skip` ticks.
std::vector<Op> RootDots(const char* effect, int width, int height, long skip)
{
    return OfKind(TraceOf(named(effect), width, height, 1, skip), "dot");
}

const long rootTicks[] = {1, 9, 67, 138, 465, 1000, 1575, 3150, 4725};

TEST(MovingRoots, QuendlesRootsStayOnTheCentreLineWithinTOfTheirRestHeight)
{
    for (const long tick : rootTicks) {
        const double t = tick * 0.15;
        const double rest = 0.5 * 768 + (0.4 * 768) / (1 + t / 10);
        const std::vector<Op> dots = RootDots("quendle", 1024, 768, tick - 1);
        ASSERT_EQ(dots.size(), 5u);
        double spread = 0;
        for (const Op& dot : dots) {
            EXPECT_EQ(dot.x(), 512) << "tick " << tick;
            EXPECT_LE(std::fabs(dot.y() - rest), t + 1e-6) << "tick " << tick;
            spread = std::max(spread, std::fabs(dot.y() - rest));
        }
        // The five swing a fifth of a turn apart: one is always at least 0.809 t away.
        EXPECT_GE(spread, 0.809 * t - 1e-6) << "tick " << tick;
    }
}

TEST(MovingRoots, WatersSharedRootWandersWithinItsBounds)
{
    for (const long tick : rootTicks) {
        const std::vector<Op> dots = RootDots("water", 1024, 768, tick - 1);
        ASSERT_EQ(dots.size(), 3u);
        for (const Op& dot : dots) {
            EXPECT_EQ(dot.x(), dots[0].x()) << "tick " << tick;
            EXPECT_EQ(dot.y(), dots[0].y()) << "tick " << tick;
        }
        EXPECT_GE(dots[0].x(), 1024 / 8) << "tick " << tick;
        EXPECT_LE(dots[0].x(), 7 * 1024 / 8) << "tick " << tick;
        EXPECT_GE(dots[0].y(), 0.1 * 768) << "tick " << tick;
        EXPECT_LE(dots[0].y(), 0.9 * 768) << "tick " << tick;
    }
}

TEST(MovingRoots, PenWidthsPerSegmentStayInTheirRanges)
{
    struct Row {
        const char* effect;
        long ticks; // more than one period of the taper's breath
        Range any, first, tip;
    };
    const Row table[] = {
        {"quendle", 450, {1, 27}, {25, 27}, {1, 22}},
        {"water", 1300, {10, 36}, {33, 36}, {10, 31}},
    };
    for (const Row& r : table) {
        Range any, first, tip;
        for (const TracedArm& arm : ArmsOf(TraceOf(named(r.effect), 320, 240, r.ticks))) {
            for (const int w : arm.widths)
                any.take(w);
            first.take(arm.widths.front());
            tip.take(arm.widths.back());
        }
        EXPECT_EQ(any, r.any) << r.effect;
        EXPECT_EQ(first, r.first) << r.effect;
        EXPECT_EQ(tip, r.tip) << r.effect;
    }
}

// ---- on the raster --------------------------------------------------------

TEST(MovingRoots, QuendleShowsOneFreshFrameEveryTick)
{
    RasterRun run(named("quendle"), 640, 480);
    run.ticks(299);
    const Raster alone = run.nextTickAlone();
    run.ticks(1);
    long painted = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            ASSERT_EQ(run.picture().at(x, y), alone.at(x, y)) << x << "," << y;
            painted += alone.at(x, y) != 0;
        }
    EXPECT_GT(painted, 1000);
}

TEST(MovingRoots, WaterAddsEachTicksArmsOverEverythingBefore)
{
    RasterRun run(named("water"), 640, 480);
    run.ticks(1999);
    const Raster before = run.picture();
    const Raster alone = run.nextTickAlone();
    run.ticks(1);
    long kept = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const Pixel drawn = alone.at(x, y);
            ASSERT_EQ(run.picture().at(x, y), drawn != 0 ? drawn : before.at(x, y)) << x << "," << y;
            kept += drawn == 0 && before.at(x, y) != 0;
        }
    EXPECT_GT(kept, 640 * 480 / 10);
}

TEST(MovingRoots, TheLastSegmentOfATickEndsInItsTracedColour)
{
    for (const char* effect : {"quendle", "water"}) {
        RasterRun run(named(effect), 640, 480);
        run.ticks(40);
        const Op last = OfKind(TraceOf(named(effect), 640, 480, 1, 39), "lineto").back();
        ASSERT_GE(last.x(), 0) << effect;
        ASSERT_LT(last.x(), 639) << effect;
        ASSERT_GE(last.y(), 0) << effect;
        ASSERT_LT(last.y(), 479) << effect;
        EXPECT_EQ(PixelAt(run.picture(), last.x(), last.y()), ToPixel(last.colour())) << effect;
    }
}

} // namespace
} // namespace arms::testing
