// dorrance, plessing and sarnow: arms of equal segments from the centre.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "effects/effects.h"
#include "tests/arm_fixture.h"

namespace arms::testing {
namespace {

const Effect& named(const std::string& name) { return *effects::Find(name); }

struct Joint {
    int x;
    int y;
};

void ExpectNear(const Op& line, Joint expected, const std::string& what)
{
    EXPECT_EQ(std::lround(line.x()), expected.x) << what;
    EXPECT_EQ(std::lround(line.y()), expected.y) << what;
}

struct Rgb {
    int red, green, blue;
};

void ExpectColour(const Op& op, Rgb expected, const std::string& what)
{
    EXPECT_EQ(op.red(), expected.red) << what;
    EXPECT_EQ(op.green(), expected.green) << what;
    EXPECT_EQ(op.blue(), expected.blue) << what;
}

// ---- the first ticks, effect by effect ------------------------------------

// A test run for each row of a table, named as TEST(suite, name) names it.
template <class Row>
void RegisterForEachRow(const char* name, std::span<const Row> rows, void (*check)(const Row&))
{
    class RowTest : public ::testing::Test {
    public:
        RowTest(void (*check)(const Row&), const Row& row) : check_(check), row_(row) {}
        void TestBody() override { check_(row_); }

    private:
        void (*check_)(const Row&);
        const Row& row_;
    };
    for (const Row& row : rows)
        ::testing::RegisterTest(row.suite, name, nullptr, nullptr, __FILE__, __LINE__,
                                [check, &row]() -> ::testing::Test* { return new RowTest(check, row); });
}

// The first tick's five arms on 640 x 480.
struct FirstTickArms {
    const char* suite;
    const char* effect;
    std::size_t segments;
    double segmentLength;
    struct Ends {
        Joint firstJoint;
        Joint tip;
    };
    std::vector<Ends> arms;
    struct SegmentColour {
        std::size_t segment; // from 1
        Rgb colour;          // in every arm
    };
    std::vector<SegmentColour> colours;
};

const FirstTickArms FirstTicks[] = {
    // Segments are H / 16 = 30 pixels long.
    {"Dorrance", "dorrance", 8, 480.0 / 16,
     {{{329, 269}, {406, 466}}, {{296, 258}, {134, 391}}, {{296, 222}, {119, 110}}, {{329, 211}, {382, 8}},
      {{350, 240}, {559, 226}}},
     {}},
    {"Plessing", "plessing", 18, 480.0 / 36,
     {{{324, 253}, {397, 471}}, {{309, 248}, {127, 384}}, {{309, 232}, {124, 100}}, {{324, 227}, {392, 6}},
      {{333, 240}, {560, 237}}},
     {{1, {134, 128, 164}}, {9, {127, 128, 155}}, {18, {122, 128, 146}}}},
};

void ExpectFirstTickArms(const FirstTickArms& row)
{
    const std::vector<TracedArm> arms = ArmsOf(TraceOf(named(row.effect), 640, 480));
    ASSERT_EQ(arms.size(), row.arms.size());
    for (std::size_t i = 0; i < arms.size(); ++i) {
        const std::string arm = "arm " + std::to_string(i + 1);
        ASSERT_EQ(arms[i].lines.size(), row.segments) << arm;
        ExpectNear(arms[i].lines.front(), row.arms[i].firstJoint, arm + " segment 1");
        ExpectNear(arms[i].lines.back(), row.arms[i].tip, arm + " segment " + std::to_string(row.segments));
        EXPECT_EQ(arms[i].dot.x(), 320) << arm;
        EXPECT_EQ(arms[i].dot.y(), 240) << arm;
        for (const FirstTickArms::SegmentColour& c : row.colours)
            ExpectColour(arms[i].lines[c.segment - 1], c.colour, arm + " segment " + std::to_string(c.segment));
    }
    EXPECT_NEAR(std::hypot(arms[0].lines[0].x() - 320, arms[0].lines[0].y() - 240), row.segmentLength, 1e-4);
    // Arm 5 sets out pointing right.
    EXPECT_NEAR(arms[4].lines[0].y(), 240.0, 0.1);
}

// The root dots of the first ticks: the very first black and one pixel,
// every later one as wide as the tip before it.
struct FirstRootDots {
    const char* suite;
    const char* effect;
    long ticks;
    std::size_t arms;
    std::optional<Rgb> firstTickTip; // the colour of the first tick's later root dots
};

const FirstRootDots RootDots[] = {
    {"Plessing", "plessing", 3, 15, Rgb{122, 128, 146}},
    {"Sarnow", "sarnow", 2, 44, std::nullopt},
};

void ExpectFirstRootDots(const FirstRootDots& row)
{
    const std::vector<TracedArm> arms = ArmsOf(TraceOf(named(row.effect), 640, 480, row.ticks));
    ASSERT_EQ(arms.size(), row.arms);
    EXPECT_EQ(arms[0].dotWidth, 1);
    EXPECT_EQ(arms[0].dot.colour(), 0u);
    for (std::size_t a = 1; a < arms.size(); ++a)
        EXPECT_EQ(arms[a].dotWidth, 13) << "arm " << a;
    if (row.firstTickTip)
        for (std::size_t a = 1; a < 5; ++a)
            ExpectColour(arms[a].dot, *row.firstTickTip, "first tick, root dot " + std::to_string(a + 1));
    EXPECT_TRUE(RootDotsCarryTheLastSegment(arms));
}

const bool Registered = [] {
    RegisterForEachRow<FirstTickArms>("FirstTickArmsOn640x480MatchTheirTable", FirstTicks, ExpectFirstTickArms);
    RegisterForEachRow<FirstRootDots>("FirstRootDotIsBlackAndOnePixelLaterOnesCarryTheTip", RootDots,
                                      ExpectFirstRootDots);
    return true;
}();

// ---- dorrance ---------------------------------------------------------------

TEST(Dorrance, OneColourPerTickForEveryDotAndSegment)
{
    // t = 0.5: red 189, green 266 limited to 255, blue 178.
    const std::vector<Op> ops = TraceOf(named("dorrance"), 640, 480);
    int drawn = 0;
    for (const Op& op : ops)
        if (op.kind == "dot" || op.kind == "lineto") {
            ExpectColour(op, {189, 255, 178}, op.kind);
            ++drawn;
        }
    EXPECT_EQ(drawn, 5 + 5 * 8);
}

TEST(Dorrance, EachRootDotIsOnePixelInTheColourOfItsOwnArm)
{
    for (const TracedArm& arm : ArmsOf(TraceOf(named("dorrance"), 640, 480, 30))) {
        EXPECT_EQ(arm.dotWidth, 1);
        EXPECT_EQ(arm.dot.colour(), arm.lines.front().colour());
    }
}

// ---- plessing ---------------------------------------------------------------

TEST(Plessing, LevelsStayInTheirRangesAndGreenSwingsOnlySlowly)
{
    struct Case {
        long tick;
        int leastGreenSpan; // across one arm
        int mostGreenSpan;
    };
    // Green's swing grows with sin(t / 73): near 0 at first, near 1 at t = 114.6 (tick 573).
    for (const Case c : {Case{1, 0, 0}, Case{100, 0, 20}, Case{573, 30, 56}, Case{1500, 0, 56}}) {
        const std::vector<TracedArm> arms = ArmsOf(TraceOf(named("plessing"), 640, 480, 1, c.tick - 1));
        for (const TracedArm& arm : arms) {
            int leastGreen = 255;
            int mostGreen = 0;
            for (const Op& line : arm.lines) {
                EXPECT_GE(line.red(), 28);
                EXPECT_LE(line.red(), 228);
                EXPECT_GE(line.blue(), 55);
                EXPECT_GE(line.green(), 100);
                EXPECT_LE(line.green(), 156);
                leastGreen = std::min(leastGreen, line.green());
                mostGreen = std::max(mostGreen, line.green());
            }
            EXPECT_GE(mostGreen - leastGreen, c.leastGreenSpan) << "tick " << c.tick;
            EXPECT_LE(mostGreen - leastGreen, c.mostGreenSpan) << "tick " << c.tick;
        }
    }
}

// ---- sarnow -----------------------------------------------------------------

TEST(Sarnow, FirstSegmentEndsLeftOfTheRootAtTheSameHeight)
{
    const std::vector<TracedArm> arms = ArmsOf(TraceOf(named("sarnow"), 640, 480));
    ASSERT_EQ(arms.size(), 22u);
    const Op& first = arms[0].lines.front();
    EXPECT_EQ(arms[0].widths.front(), 60);
    EXPECT_NEAR(first.x(), 320 - 480.0 / 36, 1e-4);
    EXPECT_NEAR(first.y(), 240, 1e-4);
    ExpectColour(first, {129, 128, 157}, "arm 1 segment 1");
    // Arm 2 heads 2 pi', to the right.
    EXPECT_NEAR(arms[1].lines.front().x(), 320 + 480.0 / 36, 1e-4);
    EXPECT_NEAR(arms[1].lines.front().y(), 240, 1e-4);
}

// Records the phase at every root dot, reading the scene the tick runs on.
class PhaseAtDots : public Canvas {
public:
    explicit PhaseAtDots(const SceneState& scene) : scene_(scene) {}
    float SurfaceWidth() const override { return 640; }
    float SurfaceHeight() const override { return 480; }
    std::vector<double> phases;

protected:
    void dot(float, float, int, Colour) override { phases.push_back(scene_.Phase); }
    void line(float, float, float, float, int, Colour) override {}
    void clear() override {}
    void retain(bool) override {}

private:
    const SceneState& scene_;
};

TEST(Sarnow, FirstTickDrawsBothArmsAtElevenPhases)
{
    SceneState scene;
    PhaseAtDots canvas(scene);
    InitialiseScene(named("sarnow"), scene, canvas.SurfaceWidth(), canvas.SurfaceHeight());
    ArmTick(named("sarnow"), scene, canvas);
    ASSERT_EQ(canvas.phases.size(), 22u);
    double t = 0;
    for (int pass = 0; pass < 11; ++pass) {
        t = t + 0.052; // each phase the one before plus 0.052
        EXPECT_EQ(canvas.phases[2 * pass], t) << "pass " << pass;
        EXPECT_EQ(canvas.phases[2 * pass + 1], t) << "pass " << pass;
        EXPECT_NEAR(t, 0.052 * (pass + 1), 1e-12);
    }
    EXPECT_EQ(scene.Phase, t);
}

// ---- all three ----------------------------------------------------------------

TEST(StarArms, EveryTickHasTheSurfaceModeAndPassesOfItsEffect)
{
    const TickShape shapes[] = {
        {"dorrance", false, 1, 5, 8},
        {"plessing", true, 1, 5, 18},
        {"sarnow", false, 11, 2, 18},
    };
    for (const TickShape& shape : shapes)
        ExpectTicksShaped(TraceOf(named(shape.effect), 640, 480, 3, 997), shape);
}

struct PenWidths {
    const char* effect;
    std::vector<int> widths; // for j = 1 .. S
};

TEST(StarArms, PenWidthsDependOnTheSegmentAlone)
{
    const PenWidths table[] = {
        {"dorrance", {18, 16, 14, 11, 8, 6, 4, 1}},
        {"plessing", {60, 57, 55, 52, 49, 46, 44, 41, 38, 35, 32, 30, 27, 24, 21, 19, 16, 13}},
        {"sarnow", {60, 57, 55, 52, 49, 46, 44, 41, 38, 35, 32, 30, 27, 24, 21, 19, 16, 13}},
    };
    for (const PenWidths& row : table)
        for (const long skip : {0L, 2000L})
            for (const TracedArm& arm : ArmsOf(TraceOf(named(row.effect), 640, 480, 1, skip)))
                EXPECT_EQ(arm.widths, row.widths) << row.effect << " after " << skip << " ticks";
}

// The largest distance between arm k's joints, turned back by its base
// heading's offset about the root, and arm 1's, beyond what the rounding of
// py may add: half a pixel per segment in each of the two arms.
double LargestAsymmetry(const std::vector<TracedArm>& arms, int armCount)
{
    double largest = 0;
    const TracedArm& first = arms.front();
    for (int k = 1; k < armCount; ++k) {
        const double turn = -(2 * PiApprox * k) / armCount;
        for (std::size_t j = 0; j < first.lines.size(); ++j) {
            const double dx = arms[k].lines[j].x() - first.dot.x();
            const double dy = arms[k].lines[j].y() - first.dot.y();
            const double x = first.dot.x() + dx * std::cos(turn) - dy * std::sin(turn);
            const double y = first.dot.y() + dx * std::sin(turn) + dy * std::cos(turn);
            const double off = std::hypot(x - first.lines[j].x(), y - first.lines[j].y()) - (j + 1.0);
            largest = std::max(largest, off);
        }
    }
    return largest;
}

TEST(StarArms, OnlySarnowBendsItsArmsDifferently)
{
    // Late in a run the bends are strong: equal bends keep the star symmetric,
    // sarnow's bend wave runs through i half-periods along arm i.
    struct Case {
        const char* effect;
        int arms;
        bool symmetric;
    };
    for (const Case c : {Case{"dorrance", 5, true}, Case{"plessing", 5, true}, Case{"sarnow", 2, false}})
        for (const long tick : {60L, 200L}) {
            const std::vector<TracedArm> arms = ArmsOf(TraceOf(named(c.effect), 640, 480, 1, tick - 1));
            const double asymmetry = LargestAsymmetry(arms, c.arms);
            if (c.symmetric)
                EXPECT_LE(asymmetry, 1e-3) << c.effect << " tick " << tick;
            else
                EXPECT_GT(asymmetry, 20) << c.effect << " tick " << tick;
        }
}

// ---- on the real raster -------------------------------------------------------

struct RasterCase {
    const char* effect;
    long ticks;
    bool freshFrames; // each tick replaces the picture instead of adding to it
};

const RasterCase RasterCases[] = {
    {"dorrance", 40, false},
    {"plessing", 60, true},
    {"sarnow", 25, false},
};

TEST(StarArms, MiddleOfTheLastWideSegmentHasItsColour)
{
    for (const RasterCase& c : RasterCases)
        ExpectMiddleOfLastWideSegmentColoured(named(c.effect), 640, 480, c.ticks);
}

TEST(StarArms, NextTickReplacesOrAddsToThePicture)
{
    for (const RasterCase& c : RasterCases)
        ExpectNextTickReplacesOrAdds(named(c.effect), 640, 480, c.ticks, c.freshFrames);
}

// The red wave late in a run, where its slow swing is far from small, against
// the formula evaluated here: segment 1 of arm 1 in the last pass of the tick.
struct RedCase {
    const char* effect;
    double phaseStep;
    int passes;
    long tick;
    double (*along)(double t); // the red cosine's argument at j = 1
};

const RedCase RedCases[] = {
    {"plessing", 0.2, 1, 400, [](double t) { return t + (PiApprox * 1) / 18; }},
    {"sarnow", 0.052, 11, 150, [](double t) { return t * (8 + 4 * std::sin(t)) + (PiApprox * 1) / 18; }},
    {"gribley", 0.05, 1, 1600, [](double t) { return t * (8 + 4 * std::sin(t)) + 1.0 / 8; }},
    {"hembric", 0.05, 1, 1600, [](double t) { return t * (8 + 4 * std::sin(t)) + 1.0 / 28; }},
};

TEST(StarArms, RedFollowsItsSlowSwingLateInARun)
{
    for (const RedCase& c : RedCases) {
        double t = 0;
        for (long k = 0; k < c.tick * c.passes; ++k)
            t = t + c.phaseStep;
        const double red = 100 * std::cos(c.along(t)) * std::sin((t / 10) * (2 + std::cos(t / 20))) + 128;
        const std::vector<TracedArm> arms = ArmsOf(TraceOf(named(c.effect), 640, 480, 1, c.tick - 1));
        const TracedArm& lastPassArm1 = arms.at(arms.size() - static_cast<std::size_t>(named(c.effect).arms));
        EXPECT_EQ(lastPassArm1.lines.front().red(), std::lround(red)) << c.effect << " at t = " << t;
    }
}

} // namespace
} // namespace arms::testing
