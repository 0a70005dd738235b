#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace arms {
namespace {

struct Rounding {
    double in;
    int out;
};

TEST(ToInt16, RoundsToNearestWithTiesToEven)
{
    const Rounding table[] = {
        {2.5, 2},      {3.5, 4},         {-2.5, -2},      {0.5, 0},       {1.5, 2},     {-0.5, 0},
        {18.5, 18},    {13.5, 14},       {8.5, 8},        {2.49999, 2},   {-3.7, -4},   {32767.4, 32767},
        {-32768.4, -32768}, {-32768.5, -32768}, {32766.5, 32766}, {0.0, 0},
    };
    for (const Rounding& r : table)
        EXPECT_EQ(ToInt16(r.in), r.out) << r.in;
}

TEST(ToInt16, OutOfRangeIsTheOverflowError)
{
    const double table[] = {32767.5, 32768.0, -32768.6, -32769.0, 1e300,
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN()};
    for (const double v : table) {
        try {
            ToInt16(v);
            ADD_FAILURE() << v << " did not overflow";
        } catch (const FatalError& e) {
            EXPECT_EQ(e.name(), "overflow");
            EXPECT_NE(std::string(e.what()).find("16-bit"), std::string::npos);
        }
    }
}

TEST(ToInt64, RoundsLikeToInt16FarBeyondItsRange)
{
    EXPECT_EQ(ToInt64(2.5), 2);
    EXPECT_EQ(ToInt64(-2.5), -2);
    EXPECT_EQ(ToInt64(32767.5), 32768);
    EXPECT_EQ(ToInt64(-1e9 - 0.5), -1000000000);
    EXPECT_THROW(ToInt64(std::numeric_limits<double>::quiet_NaN()), FatalError);
    EXPECT_THROW(ToInt64(1e19), FatalError);
}

TEST(PiApprox, AndItsMultiples)
{
    EXPECT_EQ(PiApprox, 3.141592);
    EXPECT_EQ(2 * PiApprox, 6.283184);
    EXPECT_EQ(5 * PiApprox, 15.70796);
}

TEST(JointTrail, IndexOutsideIsTheRangeError)
{
    JointTrailArray trail;
    trail(2, 50, 10) = 7.5;
    EXPECT_EQ(trail(2, 50, 10), 7.5);
    EXPECT_EQ(trail(1, 50, 10), 0.0);
    const int bad[][3] = {{3, 0, 0}, {-1, 0, 0}, {1, 51, 0}, {1, -1, 0}, {1, 0, 11}, {1, 0, -1}};
    for (const auto& b : bad) {
        try {
            trail(b[0], b[1], b[2]);
            ADD_FAILURE() << b[0] << "," << b[1] << "," << b[2];
        } catch (const FatalError& e) {
            EXPECT_EQ(e.name(), "range");
        }
    }
}

// A canvas that writes down each operation as a word.
class Recorder : public Canvas {
public:
    float SurfaceWidth() const override { return 100; }
    float SurfaceHeight() const override { return 50; }
    std::vector<std::string> ops;

protected:
    void dot(float x, float y, int w, Colour) override { ops.push_back(word("dot", x, y, w)); }
    void line(float, float, float x, float y, int w, Colour) override { ops.push_back(word("line", x, y, w)); }
    void lineTo(float, float, float x, float y, int w, Colour) override { ops.push_back(word("lineto", x, y, w)); }
    void clear() override { ops.push_back("clear"); }
    void retain(bool created) override { ops.push_back(created ? "retain new" : "retain"); }
    void penWidthSet(int w) override { ops.push_back("width " + std::to_string(w)); }

private:
    static std::string word(const char* kind, float x, float y, int w)
    {
        return std::string(kind) + " " + std::to_string(static_cast<int>(x)) + " " +
               std::to_string(static_cast<int>(y)) + " w" + std::to_string(w);
    }
};

// The steps record what they see, so the test can tell the skeleton's order
// and the values it carries between steps.
std::vector<std::string>* journal = nullptr;

void note(const std::string& s) { journal->push_back(s); }
std::string num(double v) { return std::to_string(static_cast<long>(std::lround(v * 100))); }

Point probeRoot(const SceneState& s, int i)
{
    note("A1 i" + std::to_string(i) + " t" + num(s.Phase));
    return {10.0 * i, 20.0};
}
void probeArmColour(SceneState& s)
{
    note("A2");
    s.RedLevel = 300;
    s.GreenLevel = 1.5;
    s.BlueLevel = 7;
}
double probeBaseHeading(const SceneState&, int i)
{
    note("A4 i" + std::to_string(i));
    return 0;
}
void probeSegmentColour(SceneState& s, int i, int j)
{
    note("S2 i" + std::to_string(i) + " j" + std::to_string(j) + " py" + std::to_string(s.PrevY));
}
double probeTaper(const SceneState&, int j)
{
    note("S3 j" + std::to_string(j));
    return j;
}
double probeHeadingStep(const SceneState& s, int, int j)
{
    note("S4 j" + std::to_string(j) + " h" + num(s.Heading));
    return 0.5;
}
double probePenWidth(double tau)
{
    note("S5 tau" + num(tau));
    return tau + 0.5; // ties to even: 1.5 -> 2, 2.5 -> 2
}
Point probeStep(const SceneState& s, int)
{
    note("S6 h" + num(s.Heading) + " px" + num(s.PrevX));
    return {1.0, 0.5};
}
double probeFill(const SceneState& s) { return s.SurfaceHeight / 4.0; }

Effect probeEffect()
{
    return Effect{
        .name = "probe",
        .summary = "",
        .arms = 2,
        .segments = 2,
        .stroke = Stroke::Chained,
        .trailFillY = nullptr,
        .surfaceMode = SurfaceMode::ClearThenRetain,
        .passes = 2,
        .phaseStep = 0.25,
        .armBound = std::nullopt,
        .phaseTerms = nullptr,
        .root = probeRoot,
        .armColour = probeArmColour,
        .baseHeading = probeBaseHeading,
        .segmentColour = probeSegmentColour,
        .taper = probeTaper,
        .headingStep = probeHeadingStep,
        .penWidth = probePenWidth,
        .step = probeStep,
    };
}

class Skeleton : public ::testing::Test {
protected:
    void SetUp() override { journal = &steps; }
    void TearDown() override { journal = nullptr; }
    std::vector<std::string> steps;
};

TEST_F(Skeleton, RunsTheStepsInOrderAndCarriesValues)
{
    const Effect e = probeEffect();
    SceneState s;
    Recorder canvas;
    InitialiseScene(e, s, canvas.SurfaceWidth(), canvas.SurfaceHeight());
    ArmTick(e, s, canvas);

    const std::vector<std::string> firstArm = {
        "A1 i1 t25", "A2", "A4 i1",
        "S2 i1 j1 py20", "S3 j1", "S4 j1 h0", "S5 tau100", "S6 h50 px1000",
        "S2 i1 j2 py20", "S3 j2", "S4 j2 h50", "S5 tau200", "S6 h100 px1100",
    };
    ASSERT_GE(steps.size(), firstArm.size());
    EXPECT_EQ(std::vector<std::string>(steps.begin(), steps.begin() + firstArm.size()), firstArm);
    // Two passes of two arms of (A1 A2 A4 + 2 x 5 segment steps).
    EXPECT_EQ(steps.size(), 2u * 2u * 13u);
    EXPECT_EQ(steps[13], "A1 i2 t25");
    EXPECT_EQ(steps[26], "A1 i1 t50");
    EXPECT_DOUBLE_EQ(s.Phase, 0.5);

    const std::vector<std::string> firstOps = {
        "clear", "retain new", "dot 10 20 w1", "width 2", "lineto 11 20 w2", "width 2", "lineto 12 20 w2",
        "dot 20 20 w2",
    };
    ASSERT_GE(canvas.ops.size(), firstOps.size());
    EXPECT_EQ(std::vector<std::string>(canvas.ops.begin(), canvas.ops.begin() + firstOps.size()), firstOps);

    // T1 runs once per tick, not once per pass.
    ArmTick(e, s, canvas);
    int clears = 0;
    int retains = 0;
    for (const std::string& op : canvas.ops) {
        clears += op == "clear";
        retains += op.rfind("retain", 0) == 0;
    }
    EXPECT_EQ(clears, 2);
    EXPECT_EQ(retains, 2);
    EXPECT_EQ(canvas.ops[std::size_t(2 + 2 * 2 * 5)], "clear");
    EXPECT_EQ(canvas.ops[std::size_t(2 + 2 * 2 * 5 + 1)], "retain");
}

TEST_F(Skeleton, AbsentStepsAreNotRun)
{
    Effect e = probeEffect();
    e.armColour = nullptr;
    e.segmentColour = nullptr;
    e.passes = std::nullopt;
    e.armBound = 1;
    e.surfaceMode = SurfaceMode::Nothing;
    SceneState s;
    s.RedLevel = 12.5; // the levels carry over untouched: 12.5 rounds to 12
    Recorder canvas;
    InitialiseScene(e, s, canvas.SurfaceWidth(), canvas.SurfaceHeight());
    ArmTick(e, s, canvas);
    for (const std::string& step : steps) {
        EXPECT_NE(step.rfind("A2", 0), 0u);
        EXPECT_NE(step.rfind("S2", 0), 0u);
        EXPECT_NE(step, "A1 i2 t25");
    }
    EXPECT_EQ(steps.size(), 13u - 1u - 2u);
    EXPECT_EQ(canvas.ops.front(), "dot 10 20 w1");
    EXPECT_EQ(LevelsColour(s), 12u);
}

TEST_F(Skeleton, RibbonsJoinEachJointToItsPreviousTickPosition)
{
    Effect e = probeEffect();
    e.stroke = Stroke::Ribbon;
    e.trailFillY = probeFill;
    e.surfaceMode = SurfaceMode::Retain;
    e.passes = std::nullopt;
    SceneState s;
    Recorder canvas;
    InitialiseScene(e, s, canvas.SurfaceWidth(), canvas.SurfaceHeight());
    for (int i = 1; i <= 2; ++i)
        for (int j = 0; j <= 2; ++j) {
            EXPECT_EQ(s.JointTrail(1, j, i), 50.0);
            EXPECT_EQ(s.JointTrail(2, j, i), 12.5);
        }
    ArmTick(e, s, canvas);
    // S8 records the unrounded joint: root (10, 20) + (1, 0.5) per segment.
    EXPECT_EQ(s.JointTrail(1, 1, 1), 11.0);
    EXPECT_EQ(s.JointTrail(2, 1, 1), 20.5);
    EXPECT_EQ(s.JointTrail(1, 2, 1), 12.0);
    EXPECT_EQ(s.JointTrail(2, 2, 1), 20.5); // 0.5 added to py = ToInt64(20.5) = 20
    EXPECT_EQ(s.JointTrail(1, 2, 2), 22.0);
    EXPECT_EQ(canvas.ops[2], "width 2");
    EXPECT_EQ(canvas.ops[3], "line 11 20 w2");
}

TEST(InitialiseScene, SetsConstantsAndSizeAndKeepsThePhase)
{
    Effect e = probeEffect();
    e.stroke = Stroke::Ribbon;
    e.trailFillY = probeFill;
    SceneState s;
    InitialiseScene(e, s, 640.0f, 479.5f);
    EXPECT_EQ(s.ArmCount, 2);
    EXPECT_EQ(s.SegmentCount, 2);
    EXPECT_EQ(s.SurfaceWidth, 640.0f);
    EXPECT_EQ(s.SurfaceHeight, 480); // ToInt16(479.5), ties to even

    s.Phase = 3.25;
    s.Heading = 1.0;
    s.RedLevel = 9;
    s.JointTrail(1, 1, 1) = 999;
    InitialiseScene(e, s, 320.0f, 200.0f);
    EXPECT_EQ(s.SurfaceWidth, 320.0f);
    EXPECT_EQ(s.SurfaceHeight, 200);
    EXPECT_EQ(s.Phase, 3.25);
    EXPECT_EQ(s.Heading, 1.0);
    EXPECT_EQ(s.RedLevel, 9);
    EXPECT_EQ(s.JointTrail(1, 1, 1), 160.0);
    EXPECT_EQ(s.JointTrail(2, 1, 1), 50.0);
}

TEST(InitialiseScene, ASurfaceTooTallForSixteenBitsOverflows)
{
    SceneState s;
    EXPECT_THROW(InitialiseScene(probeEffect(), s, 10.0f, 40000.0f), FatalError);
}

} // namespace
} // namespace arms
