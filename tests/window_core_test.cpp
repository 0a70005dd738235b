// The window's display-free parts: the pacing of ticks and frames, and the
// canvas that tracks what changed since the last frame.

#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frame/pacing.h"
#include "canvas/tracked_canvas.h"

namespace arms {
namespace {

// ---- Pacer ------------------------------------------------------------------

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
        // Five periods late: the next event at once, then one period on;
        // the four missed ones are not made up.
        PacerCase{"a long stall", {6 * Ms, 6 * Ms + Ms / 10, 7 * Ms + Ms / 10}, {6 * Ms, 7 * Ms, 8 * Ms}},
        // Every event slower than the period: each follows at once.
        PacerCase{"a slow handler", {3 * Ms, 6 * Ms, 9 * Ms}, {3 * Ms, 6 * Ms, 9 * Ms}}),
    [](const ::testing::TestParamInfo<PacerCase>& info) {
        std::string name;
        for (char ch : info.param.what)
            name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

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

// ---- TrackedCanvas ------------------------------------------------------------

constexpr int W = 120;
constexpr int H = 80;
constexpr float Inf = std::numeric_limits<float>::infinity();
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

bool inside(const PixelRect& r, int x, int y)
{
    return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

// Every pixel the operation changed lies in the rectangle it reports, and
// the rectangle lies in the raster; a rectangle is reported exactly when a
// pixel was written.
PixelRect expectChangesInside(TrackedCanvas& canvas, const std::function<void(Canvas&)>& operation)
{
    canvas.takeChanged();
    const Raster before = canvas.picture();
    operation(canvas);
    const PixelRect changed = canvas.takeChanged();
    EXPECT_EQ(changed.empty(), canvas.picture().pixelsWritten() == before.pixelsWritten());
    const Raster& after = canvas.picture();
    EXPECT_GE(changed.x, 0);
    EXPECT_GE(changed.y, 0);
    EXPECT_LE(changed.x + changed.width, after.width());
    EXPECT_LE(changed.y + changed.height, after.height());
    int differing = 0;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            if (before.at(x, y) != after.at(x, y)) {
                ++differing;
                EXPECT_TRUE(inside(changed, x, y)) << "pixel " << x << "," << y << " changed outside";
            }
    EXPECT_TRUE(canvas.takeChanged().empty()) << "the record did not start afresh";
    return changed;
}

struct Drawing {
    std::string what;
    std::function<void(Canvas&)> operation;
    int widestExpected; // the widest report allowed; 0: nothing painted, nothing reported
};

void PrintTo(const Drawing& d, std::ostream* os) { *os << d.what; }

class TrackedDrawing : public ::testing::TestWithParam<Drawing> {};

TEST_P(TrackedDrawing, ReportsWhatChangedAndLittleMore)
{
    TrackedCanvas canvas(W, H);
    const Drawing& d = GetParam();
    const PixelRect changed = expectChangesInside(canvas, d.operation);
    EXPECT_EQ(changed.empty(), d.widestExpected == 0);
    EXPECT_LE(changed.width, d.widestExpected);
}

const Colour White = PackColour(255, 255, 255);

INSTANTIATE_TEST_SUITE_P(
    Shapes, TrackedDrawing,
    ::testing::Values(
        Drawing{"dot", [](Canvas& c) { c.DrawDot(10.4f, 20.6f, White); }, 5},
        Drawing{"wide dot",
                [](Canvas& c) {
                    c.SetPenWidth(27);
                    c.DrawDot(60, 40, White);
                },
                27 + 5},
        Drawing{"line to",
                [](Canvas& c) {
                    c.DrawDot(10, 10, White);
                    c.DrawLineTo(50.5f, 30.25f, White);
                },
                40 + 5},
        Drawing{"wide line between",
                [](Canvas& c) {
                    c.SetPenWidth(9);
                    c.DrawLineBetween(100, 70, 30, 5, White);
                },
                70 + 9 + 5},
        Drawing{"line from far away",
                [](Canvas& c) { c.DrawLineBetween(-1e30f, 40, 60, 40, White); }, W},
        Drawing{"line to infinity along x", [](Canvas& c) { c.DrawLineBetween(60, 40, Inf, 40, White); }, W},
        // No direction in the limit, or no position at all: nothing to paint.
        Drawing{"line to infinity along both axes", [](Canvas& c) { c.DrawLineBetween(60, 40, Inf, -Inf, White); }, 0},
        Drawing{"NaN", [](Canvas& c) { c.DrawLineBetween(NaN, 40, 60, 40, White); }, 0},
        Drawing{"partly off the edge",
                [](Canvas& c) {
                    c.SetPenWidth(7);
                    c.DrawDot(-2, H + 1, White);
                },
                5},
        Drawing{"wholly off the edge", [](Canvas& c) { c.DrawDot(-2, H + 1, White); }, 0}),
    [](const ::testing::TestParamInfo<Drawing>& info) {
        std::string name;
        for (char ch : info.param.what)
            name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

TEST(TrackedCanvas, NothingDrawnNothingToShow)
{
    TrackedCanvas canvas(W, H);
    EXPECT_TRUE(canvas.takeChanged().empty());
    canvas.DrawDot(-50, -50, White); // wholly off the raster
    EXPECT_TRUE(canvas.takeChanged().empty());
}

TEST(TrackedCanvas, ClearingCoversWhatWasDrawnOnly)
{
    TrackedCanvas canvas(W, H);
    canvas.SetPenWidth(5);
    canvas.DrawLineBetween(20, 20, 40, 30, White);
    canvas.takeChanged();
    // Erasing a small drawing sends a small part, not the whole raster.
    const PixelRect cleared = expectChangesInside(canvas, [](Canvas& c) { c.ClearSurface(); });
    EXPECT_LE(cleared.width, 20 + 5 + 5);
    EXPECT_LE(cleared.height, 10 + 5 + 5);
    // A second clear of the black raster changes nothing.
    canvas.ClearSurface();
    EXPECT_TRUE(canvas.takeChanged().empty());
}

TEST(TrackedCanvas, ClearEveryTickStaysSmall)
{
    // The shape of a fresh-frame effect: clear, draw, show, again and again.
    TrackedCanvas canvas(W, H);
    for (int tick = 0; tick < 20; ++tick) {
        const PixelRect changed = expectChangesInside(canvas, [tick](Canvas& c) {
            c.ClearSurface();
            c.SetRetainedDrawing();
            c.DrawLineBetween(30 + tick, 30, 50 + tick, 40, White);
        });
        EXPECT_LE(changed.width, 30);
    }
}

TEST(TrackedCanvas, FirstRetainedDrawingErasesWhatWasDrawn)
{
    TrackedCanvas canvas(W, H);
    canvas.SetPenWidth(3);
    canvas.DrawDot(70, 50, White);
    const PixelRect changed = expectChangesInside(canvas, [](Canvas& c) { c.SetRetainedDrawing(); });
    EXPECT_TRUE(inside(changed, 70, 50));
    EXPECT_TRUE(expectChangesInside(canvas, [](Canvas& c) { c.SetRetainedDrawing(); }).empty());
}

TEST(TrackedCanvas, AllChangedIsTheWholeRaster)
{
    TrackedCanvas canvas(W, H);
    canvas.markAllChanged();
    EXPECT_EQ(canvas.takeChanged(), (PixelRect{0, 0, W, H}));
}

TEST(TrackedCanvas, ResizeKeepsTheOverlapAndShowsAll)
{
    TrackedCanvas canvas(W, H);
    canvas.DrawDot(10, 10, White);
    canvas.DrawDot(100, 70, White);
    canvas.takeChanged();
    canvas.resize(60, 90);
    EXPECT_EQ(canvas.takeChanged(), (PixelRect{0, 0, 60, 90}));
    EXPECT_EQ(canvas.picture().at(10, 10), ToPixel(White));
    EXPECT_EQ(canvas.SurfaceWidth(), 60.0f);
    // What was drawn before the resize still counts for the next clear.
    const PixelRect cleared = expectChangesInside(canvas, [](Canvas& c) { c.ClearSurface(); });
    EXPECT_TRUE(inside(cleared, 10, 10));
}

} // namespace
} // namespace arms
