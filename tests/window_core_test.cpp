// The window's display-free parts: the pacing of ticks and frames, and the
// canvas that tracks what changed since the last frame.

#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <random>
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

constexpr int W = 640;
constexpr int H = 400;
constexpr float Inf = std::numeric_limits<float>::infinity();
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

// The widest report a drawing as wide as that may give: every tile it
// touches, at worst one more than its width holds.
int widestReport(int width) { return Damage::TileWidth * ((width + Damage::TileWidth - 1) / Damage::TileWidth + 1); }

// Every pixel the operation changed lies in a tile it reports, and the
// tiles lie in the raster; tiles are reported exactly when a pixel was
// written.
Damage expectChangesInside(TrackedCanvas& canvas, const std::function<void(Canvas&)>& operation)
{
    canvas.takeChanged();
    const Raster before = canvas.picture();
    operation(canvas);
    const Damage changed = canvas.takeChanged();
    EXPECT_EQ(changed.empty(), canvas.picture().pixelsWritten() == before.pixelsWritten());
    const Raster& after = canvas.picture();
    for (const PixelRect& r : changed.rectangles()) {
        EXPECT_GE(r.x, 0);
        EXPECT_GE(r.y, 0);
        EXPECT_LE(r.x + r.width, after.width());
        EXPECT_LE(r.y + r.height, after.height());
    }
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            if (before.at(x, y) != after.at(x, y)) {
                EXPECT_TRUE(changed.contains(x, y)) << "pixel " << x << "," << y << " changed outside";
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
    const Damage changed = expectChangesInside(canvas, d.operation);
    EXPECT_EQ(changed.empty(), d.widestExpected == 0);
    EXPECT_LE(changed.bounds().width, std::min(W, widestReport(d.widestExpected)));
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
    const Damage cleared = expectChangesInside(canvas, [](Canvas& c) { c.ClearSurface(); });
    EXPECT_LE(cleared.bounds().width, widestReport(20 + 5 + 5));
    EXPECT_LE(cleared.bounds().height, 2 * Damage::TileHeight);
    // A second clear of the black raster changes nothing.
    canvas.ClearSurface();
    EXPECT_TRUE(canvas.takeChanged().empty());
}

TEST(TrackedCanvas, ClearEveryTickStaysSmall)
{
    // The shape of a fresh-frame effect: clear, draw, show, again and again.
    TrackedCanvas canvas(W, H);
    for (int tick = 0; tick < 20; ++tick) {
        const Damage changed = expectChangesInside(canvas, [tick](Canvas& c) {
            c.ClearSurface();
            c.SetRetainedDrawing();
            c.DrawLineBetween(30 + tick, 30, 50 + tick, 40, White);
        });
        EXPECT_LE(changed.bounds().width, widestReport(30));
    }
}

TEST(TrackedCanvas, FirstRetainedDrawingErasesWhatWasDrawn)
{
    TrackedCanvas canvas(W, H);
    canvas.SetPenWidth(3);
    canvas.DrawDot(70, 50, White);
    const Damage changed = expectChangesInside(canvas, [](Canvas& c) { c.SetRetainedDrawing(); });
    EXPECT_TRUE(changed.contains(70, 50));
    EXPECT_TRUE(expectChangesInside(canvas, [](Canvas& c) { c.SetRetainedDrawing(); }).empty());
}

TEST(TrackedCanvas, AllChangedIsTheWholeRaster)
{
    TrackedCanvas canvas(W, H);
    canvas.markAllChanged();
    EXPECT_EQ(canvas.takeChanged().rectangles(), (std::vector<PixelRect>{{0, 0, W, H}}));
}

TEST(TrackedCanvas, ResizeKeepsTheOverlapAndShowsAll)
{
    TrackedCanvas canvas(W, H);
    canvas.DrawDot(10, 10, White);
    canvas.DrawDot(100, 70, White);
    canvas.takeChanged();
    canvas.resize(60, 90);
    EXPECT_EQ(canvas.takeChanged().rectangles(), (std::vector<PixelRect>{{0, 0, 60, 90}}));
    EXPECT_EQ(canvas.picture().at(10, 10), ToPixel(White));
    EXPECT_EQ(canvas.SurfaceWidth(), 60.0f);
    // What was drawn before the resize still counts for the next clear.
    const Damage cleared = expectChangesInside(canvas, [](Canvas& c) { c.ClearSurface(); });
    EXPECT_TRUE(cleared.contains(10, 10));
}

// ---- Damage -------------------------------------------------------------------

constexpr int TW = Damage::TileWidth;
constexpr int TH = Damage::TileHeight;

struct DamageCase {
    std::string what;
    int width, height;
    std::vector<PixelBounds> marked;
    std::vector<PixelRect> expected;
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.what; }

class DamageRectangles : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamageRectangles, AreTheTilesMarkedJoined)
{
    const DamageCase& c = GetParam();
    Damage damage(c.width, c.height);
    for (const PixelBounds& b : c.marked)
        damage.add(b);
    EXPECT_EQ(damage.rectangles(), c.expected);
}

// A pixel of tile column c in band b.
PixelBounds inTile(int c, int b) { return {c * TW + 3, b * TH + 5, c * TW + 4, b * TH + 6}; }
// Tile columns c .. c + n - 1 of bands b .. b + m - 1.
PixelRect tiles(int c, int b, int n, int m) { return {c * TW, b * TH, n * TW, m * TH}; }

constexpr int Gap = Damage::JoinedGap;

INSTANTIATE_TEST_SUITE_P(
    Tiles, DamageRectangles,
    ::testing::Values(
        DamageCase{"nothing", 20 * TW, 10 * TH, {}, {}},
        DamageCase{"one pixel", 20 * TW, 10 * TH, {inTile(1, 1)}, {tiles(1, 1, 1, 1)}},
        // The last column and band are cut at the raster's edge.
        DamageCase{"the corner", 20 * TW - 5, 10 * TH - 3, {{20 * TW - 6, 10 * TH - 4, 20 * TW - 5, 10 * TH - 3}},
                   {{19 * TW, 9 * TH, TW - 5, TH - 3}}},
        DamageCase{"a run across", 20 * TW, 10 * TH, {{TW + 1, 0, 4 * TW - 1, 1}}, {tiles(1, 0, 3, 1)}},
        DamageCase{"two runs in a band", 20 * TW, 10 * TH, {inTile(0, 0), inTile(Gap + 2, 0)},
                   {tiles(0, 0, 1, 1), tiles(Gap + 2, 0, 1, 1)}},
        // A gap of a few tiles is sent along.
        DamageCase{"a small gap", 20 * TW, 10 * TH, {inTile(0, 0), inTile(Gap + 1, 0)}, {tiles(0, 0, Gap + 2, 1)}},
        DamageCase{"the same run down", 20 * TW, 10 * TH, {inTile(1, 0), inTile(1, 1), inTile(1, 2)},
                   {tiles(1, 0, 1, 3)}},
        // A diagonal: one tile a band, never a box around it.
        DamageCase{"a diagonal", 20 * TW, 10 * TH, {inTile(0, 0), inTile(4, 1), inTile(8, 2), inTile(12, 3)},
                   {tiles(0, 0, 1, 1), tiles(4, 1, 1, 1), tiles(8, 2, 1, 1), tiles(12, 3, 1, 1)}},
        // A wider run below a narrower one starts a rectangle of its own.
        DamageCase{"a step", 20 * TW, 10 * TH, {inTile(0, 0), inTile(0, 1), inTile(1, 1)},
                   {tiles(0, 0, 1, 1), tiles(0, 1, 2, 1)}},
        DamageCase{"a gap between bands", 20 * TW, 10 * TH, {inTile(0, 0), inTile(0, 2)},
                   {tiles(0, 0, 1, 1), tiles(0, 2, 1, 1)}}),
    [](const ::testing::TestParamInfo<DamageCase>& info) {
        std::string name;
        for (char ch : info.param.what)
            name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

// Whether the tile of the pixel lies in a gap of at most JoinedGap tiles
// between two marked ones of its band.
bool inJoinedGap(const Damage& damage, int x, int y)
{
    const auto markedWithin = [&](int step) {
        for (int n = 1; n <= Damage::JoinedGap + 1; ++n) {
            const int tile = x / TW + step * n;
            if (tile < 0 || tile * TW >= damage.width())
                return false;
            if (damage.contains(tile * TW, y))
                return true;
        }
        return false;
    };
    return markedWithin(-1) && markedWithin(1);
}

TEST(Damage, RectanglesHoldEveryTileMarkedOnceAndGapsBetweenOnly)
{
    std::mt19937 random(14);
    for (int round = 0; round < 50; ++round) {
        const int width = 1 + static_cast<int>(random() % 400);
        const int height = 1 + static_cast<int>(random() % 200);
        Damage damage(width, height);
        for (int n = static_cast<int>(random() % 30); n > 0; --n) {
            const int x = static_cast<int>(random() % width);
            const int y = static_cast<int>(random() % height);
            damage.add({x, y, x + 1 + static_cast<int>(random() % (width - x)), y + 1});
        }
        std::vector<int> times(static_cast<std::size_t>(width) * height, 0);
        long long area = 0;
        for (const PixelRect& r : damage.rectangles()) {
            ASSERT_FALSE(r.empty());
            ASSERT_GE(r.x, 0);
            ASSERT_GE(r.y, 0);
            ASSERT_LE(r.x + r.width, width);
            ASSERT_LE(r.y + r.height, height);
            area += static_cast<long long>(r.width) * r.height;
            for (int y = r.y; y < r.y + r.height; ++y)
                for (int x = r.x; x < r.x + r.width; ++x)
                    ++times[static_cast<std::size_t>(y) * width + x];
        }
        EXPECT_EQ(damage.area(), area);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const int sent = times[static_cast<std::size_t>(y) * width + x];
                ASSERT_LE(sent, 1) << "round " << round << ", pixel " << x << "," << y << " sent twice";
                if (damage.contains(x, y)) {
                    ASSERT_EQ(sent, 1) << "round " << round << ", pixel " << x << "," << y << " left out";
                } else if (sent) {
                    ASSERT_TRUE(inJoinedGap(damage, x, y)) << "round " << round << ", pixel " << x << "," << y;
                }
            }
    }
}

TEST(Damage, MarksTheTilesOfAWordsBits)
{
    Damage damage(300, 100);
    // Bits 0 and 40 of the second word: columns 64 and 104.
    damage.addBits(1, 50, (std::uint64_t{1} << 40) | 1);
    EXPECT_TRUE(damage.contains(64, 50));
    EXPECT_TRUE(damage.contains(104, 50));
    EXPECT_FALSE(damage.contains(64 + TW, 50));
    // The tile between is sent along.
    EXPECT_EQ(damage.rectangles(), (std::vector<PixelRect>{{64, 48, 3 * TW, TH}}));
}

TEST(Damage, AddingAnotherJoinsTheirTiles)
{
    Damage a(300, 100);
    Damage b(300, 100);
    a.add({0, 0, 1, 1});
    b.add({250, 90, 251, 91});
    a.add(b);
    EXPECT_TRUE(a.contains(10, 10));
    EXPECT_TRUE(a.contains(255, 95));
    EXPECT_FALSE(a.contains(100, 50));
    a.clear();
    EXPECT_TRUE(a.empty());
    EXPECT_EQ(a.area(), 0);
}

TEST(TrackedCanvas, AStrokeAcrossTheSurfaceSendsItsPathNotItsBox)
{
    TrackedCanvas canvas(1920, 1080);
    canvas.SetPenWidth(3);
    const Damage changed = expectChangesInside(canvas, [](Canvas& c) { c.DrawLineBetween(0, 0, 1919, 1079, White); });
    EXPECT_LT(changed.area(), 1920LL * 1080 / 10);
    // Erasing it again sends no more than drawing it did.
    const Damage cleared = expectChangesInside(canvas, [](Canvas& c) { c.ClearSurface(); });
    EXPECT_LE(cleared.area(), changed.area());
}

} // namespace
} // namespace arms
