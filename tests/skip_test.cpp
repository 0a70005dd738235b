// Skipping ticks: the trace after a skip is the trace a full run prints, in
// every digit, for every effect, right after the skip and a few ticks on
// (where a ribbon's lines start at the joints the skipped ticks left).

#include <gtest/gtest.h>

#include <string>

#include "effects/effects.h"
#include "tools/trace.h"

namespace arms {
namespace {

// Every tick run in full, the first `skip` of them printing nothing.
std::string fullRun(const Effect& effect, int width, int height, long skip, long ticks)
{
    TraceCanvas canvas(static_cast<float>(width), static_cast<float>(height));
    SceneState scene;
    InitialiseScene(effect, scene, canvas.SurfaceWidth(), canvas.SurfaceHeight());
    for (long t = 1; t <= skip + ticks; ++t) {
        canvas.setMuted(t <= skip);
        canvas.tick(t);
        ArmTick(effect, scene, canvas);
    }
    return canvas.text();
}

std::string skipped(const Effect& effect, int width, int height, long skip, long ticks)
{
    std::string text;
    RunTrace(effect, width, height, ticks, skip, [&](const std::string& part) { text += part; });
    return text;
}

class SkipEveryEffect : public ::testing::TestWithParam<const Effect*> {};

TEST_P(SkipEveryEffect, TracesAsAFullRunDoes)
{
    const Effect& effect = *GetParam();
    struct Case {
        int width;
        int height;
        long skip;
        long ticks;
    };
    const Case cases[] = {
        {640, 480, 1, 2}, {640, 480, 2, 1}, {1920, 1080, 3, 3}, {333, 777, 57, 2}, {1366, 768, 4321, 3}, {800, 600, 15000, 2},
    };
    for (const Case& c : cases) {
        const std::string want = fullRun(effect, c.width, c.height, c.skip, c.ticks);
        ASSERT_FALSE(want.empty());
        EXPECT_EQ(skipped(effect, c.width, c.height, c.skip, c.ticks), want)
            << effect.name << " " << c.width << "x" << c.height << " skip " << c.skip;
    }
}

INSTANTIATE_TEST_SUITE_P(Catalogue, SkipEveryEffect, ::testing::ValuesIn(effects::Catalogue()),
                         [](const auto& info) { return std::string(info.param->name); });

// The state after a skip is the state after the same ticks in full, field by
// field, the trail included.
TEST(SkipTicks, LeavesTheStateAFullRunLeaves)
{
    for (const Effect* effect : effects::Catalogue()) {
        TraceCanvas a(1024, 768);
        TraceCanvas b(1024, 768);
        a.setMuted(true);
        b.setMuted(true);
        SceneState full;
        SceneState skip;
        InitialiseScene(*effect, full, 1024, 768);
        InitialiseScene(*effect, skip, 1024, 768);
        for (int t = 0; t < 777; ++t)
            ArmTick(*effect, full, a);
        SkipTicks(*effect, skip, b, 777);
        EXPECT_EQ(skip.Phase, full.Phase) << effect->name;
        EXPECT_EQ(skip.Heading, full.Heading) << effect->name;
        EXPECT_EQ(skip.PrevX, full.PrevX) << effect->name;
        EXPECT_EQ(skip.PrevY, full.PrevY) << effect->name;
        EXPECT_EQ(skip.RedLevel, full.RedLevel) << effect->name;
        EXPECT_EQ(skip.GreenLevel, full.GreenLevel) << effect->name;
        EXPECT_EQ(skip.BlueLevel, full.BlueLevel) << effect->name;
        for (int c = 1; c < JointTrailArray::Coords; ++c)
            for (int j = 0; j < JointTrailArray::Joints; ++j)
                for (int i = 0; i < JointTrailArray::Arms; ++i)
                    EXPECT_EQ(skip.JointTrail(c, j, i), full.JointTrail(c, j, i)) << effect->name;
        EXPECT_EQ(b.penX(), a.penX());
        EXPECT_EQ(b.penY(), a.penY());
        EXPECT_EQ(b.penWidth(), a.penWidth());
        EXPECT_EQ(b.retained(), a.retained());
        SkipTicks(*effect, skip, b, 0);
        EXPECT_EQ(skip.Phase, full.Phase) << effect->name << ": skipping no tick moved the phase";
    }
}

} // namespace
} // namespace arms
