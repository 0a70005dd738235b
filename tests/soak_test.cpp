// Days of running in minutes: every effect headless for many ticks on a
// 1920 x 1080 surface, presented once a frame as the window is at 60 Hz.
// Nothing may end the run, memory may not grow, and what is shown must stay
// inside the surface. ARMS_SOAK_TICKS sets the length: the full test suite
// runs a million, `ARMS_SOAK_TICKS=10000000 ctest -L soak` the days-long
// ten million; a plain run of this test, a hundred thousand.

#include <gtest/gtest.h>
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "effects/effects.h"
#include "canvas/tracked_canvas.h"
#include "tools/animation.h"

namespace arms {
namespace {

constexpr int Width = 1920;
constexpr int Height = 1080;


long soakTicks()
{
    const char* ticks = std::getenv("ARMS_SOAK_TICKS");
    return ticks ? std::atol(ticks) : 100'000L;
}

// Heap bytes in use: what a leak or an allocation kept per tick would grow.
std::size_t heapInUse() { return mallinfo2().uordblks; }

long residentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

class Soak : public ::testing::TestWithParam<const Effect*> {};

TEST_P(Soak, RunsOnWithoutFailureOrGrowth)
{
    const Effect& effect = *GetParam();
    const long ticks = soakTicks();
    TrackedCanvas canvas(Width, Height);
    EffectRun run(effect, canvas);

    std::size_t heapAfterFirstSecond = 0;
    long rssAfterFirstSecond = 0;
    Damage lastFrame;
    const auto start = std::chrono::steady_clock::now();
    for (long t = 1; t <= ticks; ++t) {
        try {
            run.tick();
        } catch (const FatalError& e) {
            FAIL() << effect.name << " ended at tick " << t << ": " << e.what();
        }
        if (t % TicksPerFrame == 0)
            lastFrame = canvas.takeChanged();
        if (t == TicksPerSecond) {
            rssAfterFirstSecond = residentKiB(); // first, as reading it may allocate for good
            heapAfterFirstSecond = heapInUse();
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::size_t heapAtEnd = heapInUse();
    std::printf("soak %s: %ld ticks in %.1f s, %.0f ticks/s, phase %.6g; heap %zu -> %zu bytes, "
                "resident %ld -> %ld KiB\n",
                effect.name, ticks, seconds, ticks / seconds, run.scene().Phase, heapAfterFirstSecond, heapAtEnd,
                rssAfterFirstSecond, residentKiB());

    EXPECT_EQ(heapAtEnd, heapAfterFirstSecond) << "the heap grew after the first second";
    const PixelRect lastSent = lastFrame.bounds();
    EXPECT_GE(lastSent.x, 0);
    EXPECT_GE(lastSent.y, 0);
    EXPECT_LE(lastSent.x + lastSent.width, Width);
    EXPECT_LE(lastSent.y + lastSent.height, Height);
    // Every pixel holds a colour the canvas can make: 24 bits, nothing above.
    const Raster& picture = canvas.picture();
    long stray = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            stray += (picture.at(x, y) >> 24) != 0;
    EXPECT_EQ(stray, 0);
}

INSTANTIATE_TEST_SUITE_P(Effects, Soak, ::testing::ValuesIn(effects::Catalogue().begin(), effects::Catalogue().end()),
                         [](const ::testing::TestParamInfo<const Effect*>& info) { return std::string(info.param->name); });

} // namespace
} // namespace arms
