#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "canvas/canvas.h"
#include "canvas/coverage.h"
#include "canvas/damage.h"
#include "canvas/fatal.h"
#include "canvas/raster.h"
#include "canvas/raster_canvas.h"

namespace {

using arms::Pixel;
using arms::FirstCentreFrom;
using arms::PixelHolding;
using arms::Raster;

constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr Pixel Ink = 0xffffff;

struct Point {
    int x, y;
    bool operator==(const Point&) const = default;
};

// The painted pixels in row order.
std::vector<Point> painted(const Raster& r)
{
    std::vector<Point> points;
    for (int y = 0; y < r.height(); ++y)
        for (int x = 0; x < r.width(); ++x)
            if (r.at(x, y) != 0)
                points.push_back({x, y});
    return points;
}

// The first pixel where two rasters of one size differ, for a readable failure.
std::string firstDifference(const Raster& a, const Raster& b)
{
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.at(x, y) != b.at(x, y))
                return "(" + std::to_string(x) + ", " + std::to_string(y) + "): " +
                       std::to_string(a.at(x, y)) + " vs " + std::to_string(b.at(x, y));
    return "";
}

Raster crop(const Raster& big, int left, int top, int width, int height)
{
    Raster part(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            part.row(y)[x] = big.at(left + x, top + y);
    return part;
}

struct Bounds {
    int left, top, right, bottom; // inclusive
};

Bounds boundsOf(const std::vector<Point>& points)
{
    Bounds b{points.front().x, points.front().y, points.front().x, points.front().y};
    for (const Point& p : points) {
        b.left = std::min(b.left, p.x);
        b.right = std::max(b.right, p.x);
        b.top = std::min(b.top, p.y);
        b.bottom = std::max(b.bottom, p.y);
    }
    return b;
}

double distanceToSegment(double px, double py, double x1, double y1, double x2, double y2)
{
    const double dx = x2 - x1, dy = y2 - y1;
    const double squared = dx * dx + dy * dy;
    double t = squared == 0.0 ? 0.0 : ((px - x1) * dx + (py - y1) * dy) / squared;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(px - (x1 + t * dx), py - (y1 + t * dy));
}

// ---------------------------------------------------------------- dots

TEST(RasterDot, WidthOneIsThePixelWhoseSquareHoldsThePoint)
{
    struct Case {
        double x, y;
        bool inside;
        Point pixel;
    };
    const Case cases[] = {
        {3.2, 4.7, true, {3, 5}},
        {3.5, 4.5, true, {4, 5}},       // a centre on the left/top edge of a square belongs to it
        {3.499, 4.499, true, {3, 4}},
        {-0.5, -0.5, true, {0, 0}},
        {15.49, 11.49, true, {15, 11}},
        {-0.51, 5.0, false, {}},
        {15.5, 5.0, false, {}},          // right edge of the last column belongs to the next
        {5.0, 11.5, false, {}},
        {1e30, 3.0, false, {}},
        {-Inf, 3.0, false, {}},
        {3.0, NaN, false, {}},
    };
    for (const Case& c : cases) {
        Raster r(16, 12);
        r.dot(c.x, c.y, 1, Ink);
        const std::vector<Point> expected =
            c.inside ? std::vector<Point>{c.pixel} : std::vector<Point>{};
        EXPECT_EQ(painted(r), expected) << "dot at " << c.x << ", " << c.y;
    }
}

TEST(RasterDot, OddWidthAtAnIntegerPointIsThatWideAndCentred)
{
    for (const int width : {3, 5, 9, 27}) {
        Raster r(64, 48);
        const int cx = 30, cy = 21;
        r.dot(cx, cy, width, Ink);
        const std::vector<Point> points = painted(r);
        ASSERT_FALSE(points.empty());
        const Bounds b = boundsOf(points);
        const int half = width / 2;
        EXPECT_EQ(b.left, cx - half) << width;
        EXPECT_EQ(b.right, cx + half) << width;
        EXPECT_EQ(b.top, cy - half) << width;
        EXPECT_EQ(b.bottom, cy + half) << width;
        // Symmetric under both mirrors about the centre pixel.
        for (const Point& p : points) {
            EXPECT_NE(r.at(2 * cx - p.x, p.y), 0u) << width;
            EXPECT_NE(r.at(p.x, 2 * cy - p.y), 0u) << width;
        }
    }
}

TEST(RasterDot, WidthTwoFollowsThePixelRule)
{
    // About a pixel corner the disc of diameter 2 holds four pixel centres.
    Raster corner(8, 8);
    corner.dot(3.5, 4.5, 2, Ink);
    EXPECT_EQ(painted(corner), (std::vector<Point>{{3, 4}, {4, 4}, {3, 5}, {4, 5}}));

    // About a pixel centre the rows through the top and bottom of the disc
    // only touch it (an empty chord), and the middle row's right end is
    // outside: two pixels.
    Raster centre(8, 8);
    centre.dot(3, 4, 2, Ink);
    EXPECT_EQ(painted(centre), (std::vector<Point>{{2, 4}, {3, 4}}));
}

TEST(RasterDot, LargestWidthCoversTheRasterAndTouchesFromFarAway)
{
    Raster full(16, 12);
    full.dot(8, 6, 32767, Ink);
    EXPECT_EQ(painted(full).size(), 16u * 12u);

    // Radius 16383.5 from x = -16383: only the centres of column 0 are
    // within reach (the chord ends at 0.5 until 128 rows away).
    Raster edge(16, 12);
    edge.dot(-16383, 6, 32767, Ink);
    std::vector<Point> column;
    for (int y = 0; y < 12; ++y)
        column.push_back({0, y});
    EXPECT_EQ(painted(edge), column);
}

// ------------------------------------------------- wide shapes vs geometry

// Every pixel centre clearly inside the disc or capsule is painted, every one
// clearly outside is not; only centres within rounding of the boundary may go
// either way.
TEST(RasterShapes, DiscsAndCapsulesPaintTheCentresWithinHalfTheirWidth)
{
    std::mt19937 random(20240611);
    std::uniform_real_distribution<double> coordinate(-20.0, 68.0);
    std::uniform_int_distribution<int> width(2, 40);
    const double slack = 1e-9;
    for (int n = 0; n < 400; ++n) {
        const double x1 = coordinate(random), y1 = coordinate(random);
        // A quarter are zero-length, which must be dots.
        const bool point = n % 4 == 0;
        const double x2 = point ? x1 : coordinate(random);
        const double y2 = point ? y1 : coordinate(random);
        const int w = width(random);
        Raster r(48, 40);
        if (n % 8 == 0)
            r.dot(x1, y1, w, Ink);
        else
            r.line(x1, y1, x2, y2, w, Ink);
        for (int y = 0; y < r.height(); ++y)
            for (int x = 0; x < r.width(); ++x) {
                const double d = distanceToSegment(x, y, x1, y1, x2, y2);
                // Within the slack of the boundary, rounding decides.
                if (d < w / 2.0 - slack) {
                    ASSERT_NE(r.at(x, y), 0u) << "case " << n << " pixel " << x << "," << y;
                } else if (d > w / 2.0 + slack) {
                    ASSERT_EQ(r.at(x, y), 0u) << "case " << n << " pixel " << x << "," << y;
                }
            }
    }
}

TEST(RasterLine, ZeroLengthLineIsTheDot)
{
    const std::pair<double, double> points[] = {
        {20, 15}, {20.5, 15.5}, {20.3, 14.8}, {0, 0}, {-1.2, 7.7}, {39.5, 29.5}};
    for (const int width : {1, 2, 5, 27, 32767})
        for (const auto& [x, y] : points) {
            Raster line(40, 30), dot(40, 30);
            line.line(x, y, x, y, width, Ink);
            dot.dot(x, y, width, Ink);
            EXPECT_EQ(firstDifference(line, dot), "") << "width " << width << " at " << x << "," << y;
        }
}

TEST(RasterLine, StraightBandsAreAsThickAsTheWidthAndMeetWithoutOverlap)
{
    // A long horizontal (vertical) line's middle column (row) has exactly
    // width pixels: rows ceil(y - w/2) .. ceil(y + w/2) - 1. A second band
    // whose axis is one width further on starts on the next row.
    for (const int width : {2, 3, 4, 7, 12})
        for (const double at : {20.0, 20.5, 20.3, 19.8}) {
            const double next = at + width;
            Raster horizontal(60, 60), vertical(60, 60);
            horizontal.line(5, at, 55, at, width, 1);
            horizontal.line(5, next, 55, next, width, 2);
            vertical.line(at, 5, at, 55, width, 1);
            vertical.line(next, 5, next, 55, width, 2);
            const int top = static_cast<int>(FirstCentreFrom(at - width / 2.0));
            for (int i = 0; i < 60; ++i) {
                const Pixel expected = i < top ? 0 : i < top + width ? 1 : i < top + 2 * width ? 2 : 0;
                EXPECT_EQ(horizontal.at(30, i), expected) << "width " << width << " at " << at << " row " << i;
                EXPECT_EQ(vertical.at(i, 30), expected) << "width " << width << " at " << at << " column " << i;
            }
        }
}

// ---------------------------------------------------------- one-pixel lines

// The painted chain of a one-pixel line: one pixel per step along the longer
// axis, from the step holding one end to the step holding the other; an end
// step may hold the end pixel as well, beside its own. Each pixel is a king's
// move from the next, both end pixels are in it, and every pixel's square
// meets the segment.
void expectGapFreeChain(const Raster& r, double x1, double y1, double x2, double y2)
{
    const Point start{static_cast<int>(PixelHolding(x1)), static_cast<int>(PixelHolding(y1))};
    const Point end{static_cast<int>(PixelHolding(x2)), static_cast<int>(PixelHolding(y2))};
    const bool alongX = std::fabs(x2 - x1) >= std::fabs(y2 - y1);
    const auto major = [&](const Point& p) { return alongX ? p.x : p.y; };
    const std::vector<Point> chain = painted(r);
    ASSERT_NE(std::find(chain.begin(), chain.end(), start), chain.end()) << "start pixel";
    ASSERT_NE(std::find(chain.begin(), chain.end(), end), chain.end()) << "end pixel";

    const int low = std::min(major(start), major(end));
    const int high = std::max(major(start), major(end));
    std::vector<int> perStep(high - low + 1, 0);
    for (const Point& p : chain) {
        ASSERT_GE(major(p), low);
        ASSERT_LE(major(p), high);
        ++perStep[major(p) - low];
        EXPECT_LE(distanceToSegment(p.x, p.y, x1, y1, x2, y2), std::sqrt(0.5) + 1e-9)
            << p.x << "," << p.y;
    }
    for (int step = low; step <= high; ++step) {
        const int allowed = step == low || step == high ? 2 : 1;
        EXPECT_GE(perStep[step - low], 1) << "step " << step;
        EXPECT_LE(perStep[step - low], allowed) << "step " << step;
    }

    // Everything is reachable from the start pixel by king's moves.
    std::vector<Point> reached{start}, frontier{start};
    while (!frontier.empty()) {
        const Point p = frontier.back();
        frontier.pop_back();
        for (const Point& q : chain)
            if (std::abs(q.x - p.x) <= 1 && std::abs(q.y - p.y) <= 1 &&
                std::find(reached.begin(), reached.end(), q) == reached.end()) {
                reached.push_back(q);
                frontier.push_back(q);
            }
    }
    EXPECT_EQ(reached.size(), chain.size()) << "the chain has a gap";
}

TEST(RasterLine, WidthOneHasNoGapsInAnyDirectionAndIncludesBothEnds)
{
    // Sixteen directions round the compass, through every octant and along
    // every axis and diagonal, from a whole, a half and an odd start.
    const std::pair<double, double> directions[] = {
        {1, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 1}, {-1, 2}, {-1, 1}, {-2, 1},
        {-1, 0}, {-2, -1}, {-1, -1}, {-1, -2}, {0, -1}, {1, -2}, {1, -1}, {2, -1}};
    const std::pair<double, double> starts[] = {{32, 32}, {32.5, 31.5}, {31.27, 32.61}};
    for (const auto& [sx, sy] : starts)
        for (const auto& [dx, dy] : directions)
            for (const double length : {0.4, 3.3, 13.0, 27.9}) {
                const double scale = length / std::hypot(dx, dy);
                const double x2 = sx + dx * scale, y2 = sy + dy * scale;
                Raster r(64, 64);
                r.line(sx, sy, x2, y2, 1, Ink);
                SCOPED_TRACE("from " + std::to_string(sx) + "," + std::to_string(sy) + " to " +
                             std::to_string(x2) + "," + std::to_string(y2));
                expectGapFreeChain(r, sx, sy, x2, y2);
            }
}

// ------------------------------------------------------- hostile coordinates

struct Shape {
    double x1, y1, x2, y2;
    int width;
    bool isDot = false;

    void draw(Raster& r, Pixel colour = Ink) const
    {
        if (isDot)
            r.dot(x1, y1, width, colour);
        else
            r.line(x1, y1, x2, y2, width, colour);
    }
};

Shape dotShape(double x, double y, int width) { return {x, y, x, y, width, true}; }

// Each hostile shape paints exactly what a finite stand-in paints (or
// nothing): infinite ends are the limit of ends ever farther away, and where
// that limit depends on how the ends recede nothing is painted.
TEST(RasterHostile, InfiniteHugeAndNaNCoordinatesPaintTheirFiniteEquivalent)
{
    struct Case {
        const char* name;
        Shape hostile;
        bool paints;
        Shape equivalent;
    };
    const Case cases[] = {
        {"NaN x1", {NaN, 5, 9, 5, 3}, false, {}},
        {"NaN y1", {4, NaN, 9, 5, 1}, false, {}},
        {"NaN x2", {4, 5, NaN, 5, 9}, false, {}},
        {"NaN y2", {4, 5, 9, NaN, 32767}, false, {}},
        {"NaN dot", dotShape(NaN, 5, 5), false, {}},
        {"band across from -inf to +inf", {-Inf, 5, Inf, 5, 1}, true, {-100, 5, 100, 5, 1}},
        {"wide band from +inf to -inf", {Inf, 5.3, -Inf, 5.3, 4}, true, {100, 5.3, -100, 5.3, 4}},
        {"vertical band", {6.7, -Inf, 6.7, Inf, 3}, true, {6.7, -100, 6.7, 100, 3}},
        {"ray to -inf keeps the finite end's row", {-Inf, 5, 3.4, 7.2, 1}, true, {-100, 7.2, 3.4, 7.2, 1}},
        {"wide ray to -inf", {-Inf, 2, 3.4, 7.2, 6}, true, {-100, 7.2, 3.4, 7.2, 6}},
        {"ray to +inf", {9.6, 3.3, Inf, -40, 5}, true, {9.6, 3.3, 100, 3.3, 5}},
        {"ray to -inf in y", {4.2, 8.1, 30, -Inf, 2}, true, {4.2, 8.1, 4.2, -100, 2}},
        {"ray from beyond the left edge to -inf", {-Inf, 5, -30, 5, 9}, false, {}},
        {"inf - inf has no direction", {Inf, 5, Inf, 5, 3}, false, {}},
        {"both at +inf, different rows", {Inf, 5, Inf, 9, 1}, false, {}},
        {"diagonal infinity has no direction", {-Inf, -Inf, 3, 3, 5}, false, {}},
        {"two infinite ends at different rows", {-Inf, 2, Inf, 7, 3}, false, {}},
        {"infinite corners", {Inf, Inf, -Inf, -Inf, 1}, false, {}},
        {"dot at infinity", dotShape(Inf, 5, 7), false, {}},
        {"huge dot far away", dotShape(1e30, -1e30, 32767), false, {}},
        {"band between 1e30 ends", {-1e30, 5, 1e30, 5, 3}, true, {-100, 5, 100, 5, 3}},
        {"vertical band between 1e30 ends", {3.25, 1e30, 3.25, -1e30, 2}, true, {3.25, 100, 3.25, -100, 2}},
        {"one end at -1e30", {-1e30, 7.2, 10.4, 7.2, 5}, true, {-100, 7.2, 10.4, 7.2, 5}},
        {"one end at -1e30, one-pixel", {-1e30, 7.2, 10.4, 7.2, 1}, true, {-100, 7.2, 10.4, 7.2, 1}},
        {"one end far on the diagonal", {-1e30, -1e30, 5.3, 6.1, 3}, true, {-94.7, -93.9, 5.3, 6.1, 3}},
        {"one end far on the diagonal, one-pixel", {5.3, 6.1, 1e30, 1e30, 1}, true, {5.3, 6.1, 105.3, 106.1, 1}},
        {"whole raster under the widest pen", {0, 0, 15, 11, 32767}, true, {-1, -1, 17, 13, 60}},
        {"widest pen from 1e30", {-1e30, 3, 1e30, 3, 32767}, true, {-5, 6, 20, 6, 60}},
        {"zero-length at 1e30", {1e30, 1e30, 1e30, 1e30, 32767}, false, {}},
        {"beyond every edge", {-1e6, -1e6, -1e6, 1e6, 32}, false, {}},
        {"a direction a subnormal away from horizontal", {-3, 5.5, 20, 5.5 + 1e-310, 3}, true, {-3, 5.5, 20, 5.5, 3}},
        {"a direction a subnormal away from vertical", {6.5, -2, 6.5 - 1e-310, 30, 4}, true, {6.5, -2, 6.5, 30, 4}},
    };
    for (const Case& c : cases) {
        Raster got(16, 12), expected(16, 12);
        c.hostile.draw(got);
        if (c.paints) {
            c.equivalent.draw(expected);
            EXPECT_FALSE(painted(expected).empty()) << c.name;
        }
        EXPECT_EQ(firstDifference(got, expected), "") << c.name;
    }
}

// Shapes at and across every edge and corner paint on a small raster exactly
// what they paint on a larger one, cropped: clipping never moves a pixel, and
// nothing lands outside (a stray write would wrap into another row or miss
// the crop).
TEST(RasterHostile, AtEveryEdgeAndCornerTheSmallRasterIsACropOfALargerOne)
{
    const int w = 16, h = 12, guard = 64;
    const Shape shapes[] = {
        dotShape(0, 0, 3), dotShape(15, 11, 3), dotShape(-0.5, 11.5, 2), dotShape(15.5, -0.5, 2),
        dotShape(-3, 6, 9), dotShape(19, 6, 9), dotShape(8, -4, 11), dotShape(8, 15, 11),
        dotShape(-0.5, -0.5, 1), dotShape(15.49, 11.49, 1), dotShape(-16383, 6, 32767),
        {-0.5, -0.5, 15.5, 11.5, 1}, {15.5, -0.5, -0.5, 11.5, 1},
        {-0.5, -0.5, 15.5, 11.5, 4}, {-5, 3.3, 21, 3.3, 1}, {-5, 3.3, 21, 3.3, 6},
        {7.3, -9, 7.3, 20, 5}, {0, 0, 0, 11, 2}, {15, 0, 15, 11, 2}, {0, 0, 15, 0, 1},
        {0, 11, 15, 11, 1}, {-20, -20, 30, 25, 3}, {-2, 13, 18, -2, 7}, {3, 4, 3, 4, 6},
        {-1, -1, -1, -1, 3}, {16, 12, 16, 12, 3}, {-3, 5, 30, 5.5, 1}, {5.2, -3, 5.7, 30, 1},
        {-Inf, 0, Inf, 0, 2}, {11.5, -Inf, 11.5, Inf, 1}, {-Inf, 6, 8.3, 6, 7},
        {0, 0, 15, 11, 32767}, {-40, 6, 60, 6, 32767},
    };
    for (const Shape& s : shapes) {
        Raster small(w, h), large(w + 2 * guard, h + 2 * guard);
        s.draw(small);
        Shape shifted = s;
        shifted.x1 += guard;
        shifted.y1 += guard;
        shifted.x2 += guard;
        shifted.y2 += guard;
        shifted.draw(large);
        EXPECT_EQ(firstDifference(small, crop(large, guard, guard, w, h)), "")
            << s.x1 << "," << s.y1 << " - " << s.x2 << "," << s.y2 << " width " << s.width;
    }
}

// A line from a million pixels away across the raster paints the same pixels
// as the same line cut by hand to ends just off the raster. The lines are
// exact in binary (dyadic start, whole-number directions) and their chord
// ends never fall on a pixel centre, so both must agree to the pixel.
TEST(RasterHostile, LineFromAMillionPixelsAwayPaintsWhatItsVisiblePartPaints)
{
    const std::pair<double, double> directions[] = {
        {4, 1}, {1, 4}, {-4, 1}, {3, 4}, {-3, -4}, {1, -4}, {1, 0}, {0, 1}, {7, 3}, {1, 1}};
    const double sx = 20.375, sy = 13.625;
    for (const auto& [dx, dy] : directions)
        for (const int width : {1, 2, 5, 60}) {
            const double far = 1048576.0, near = 200.0;
            Raster whole(64, 48), cut(64, 48);
            whole.line(sx - far * dx, sy - far * dy, sx + far * dx, sy + far * dy, width, Ink);
            cut.line(sx - near * dx, sy - near * dy, sx + near * dx, sy + near * dy, width, Ink);
            EXPECT_FALSE(painted(cut).empty());
            EXPECT_EQ(firstDifference(whole, cut), "") << "direction " << dx << "," << dy << " width " << width;
        }
}

// ----------------------------------------------------------- fill and resize

TEST(Raster, ResizeKeepsTheOverlapAndBlackensTheRest)
{
    const auto pattern = [](int x, int y) { return static_cast<Pixel>(1 + x + 100 * y); };
    const std::pair<int, int> sizes[] = {{12, 9}, {5, 9}, {12, 4}, {20, 15}, {3, 20}, {0, 0}, {1, 1}};
    for (const auto& [nw, nh] : sizes) {
        Raster r(12, 9);
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 12; ++x)
                r.row(y)[x] = pattern(x, y);
        r.resize(nw, nh);
        ASSERT_EQ(r.width(), nw);
        ASSERT_EQ(r.height(), nh);
        for (int y = 0; y < nh; ++y)
            for (int x = 0; x < nw; ++x)
                EXPECT_EQ(r.at(x, y), x < 12 && y < 9 ? pattern(x, y) : 0u) << nw << "x" << nh;
    }
}

TEST(Raster, FillSetsEveryPixel)
{
    Raster r(7, 5);
    r.line(0, 0, 6, 4, 3, 9);
    r.fill(0x123456);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            EXPECT_EQ(r.at(x, y), 0x123456u);
}

// ------------------------------------------------- the canvas on the raster

TEST(RasterCanvas, ClearSurfaceBlackensAndMovesThePenToTheOrigin)
{
    arms::RasterCanvas canvas(20, 10);
    canvas.SetPenWidth(3);
    canvas.DrawLineBetween(2, 2, 15.5, 7.5, arms::PackColour(255, 0, 0));
    canvas.ClearSurface();
    EXPECT_TRUE(painted(canvas.picture()).empty());
    EXPECT_EQ(canvas.penX(), 0.0f);
    EXPECT_EQ(canvas.penY(), 0.0f);

    canvas.SetPenWidth(1);
    canvas.DrawLineTo(6, 3, arms::PackColour(0, 255, 0));
    Raster expected(20, 10);
    expected.line(0, 0, 6, 3, 1, 0x00ff00);
    EXPECT_EQ(firstDifference(canvas.picture(), expected), "");
}

TEST(RasterCanvas, RetainedDrawingBlackensOnlyTheFirstTime)
{
    arms::RasterCanvas canvas(20, 10);
    canvas.SetPenWidth(4);
    canvas.DrawDot(5, 5, arms::PackColour(10, 20, 30));
    canvas.SetRetainedDrawing();
    EXPECT_TRUE(canvas.retained());
    EXPECT_TRUE(painted(canvas.picture()).empty());

    canvas.DrawLineTo(14.5, 3.5, arms::PackColour(10, 20, 30));
    const Raster before = canvas.picture();
    ASSERT_FALSE(painted(before).empty());
    canvas.SetRetainedDrawing();
    EXPECT_EQ(firstDifference(canvas.picture(), before), "");
}

TEST(RasterCanvas, LinesStartAtThePenLeftByTheLastOperation)
{
    arms::RasterCanvas canvas(30, 20);
    canvas.SetPenWidth(5);
    canvas.DrawDot(3.25f, 4.75f, arms::PackColour(0, 0, 255));
    canvas.DrawLineTo(20.5f, 12.25f, arms::PackColour(0, 0, 255));
    canvas.DrawLineBetween(1.5f, 18.0f, 27.0f, 2.0f, arms::PackColour(0, 0, 255));
    canvas.DrawLineTo(29.0f, 19.0f, arms::PackColour(0, 0, 255));
    EXPECT_EQ(canvas.penX(), 29.0f);
    EXPECT_EQ(canvas.penY(), 19.0f);

    Raster expected(30, 20);
    expected.dot(3.25, 4.75, 5, 0x0000ff);
    expected.line(3.25, 4.75, 20.5, 12.25, 5, 0x0000ff);
    expected.line(1.5, 18.0, 27.0, 2.0, 5, 0x0000ff);
    expected.line(27.0, 2.0, 29.0, 19.0, 5, 0x0000ff);
    EXPECT_EQ(firstDifference(canvas.picture(), expected), "");
}

TEST(RasterCanvas, PenWidthOutsideItsRangeIsTheInvalidSettingError)
{
    arms::RasterCanvas canvas(8, 8);
    for (const int width : {0, 32768, -1}) {
        canvas.SetPenWidth(7);
        try {
            canvas.SetPenWidth(width);
            ADD_FAILURE() << "pen width " << width << " accepted";
        } catch (const arms::FatalError& e) {
            EXPECT_EQ(e.name(), "invalid-setting");
            EXPECT_EQ(std::string(e.what()), "invalid pen width " + std::to_string(width));
        }
        EXPECT_EQ(canvas.penWidth(), 7);
    }
    for (const int width : {1, 32767}) {
        canvas.SetPenWidth(width);
        EXPECT_EQ(canvas.penWidth(), width);
    }
}

TEST(RasterCanvas, PackedColoursLandAsRedGreenBluePixels)
{
    EXPECT_EQ(arms::PackColour(456, 0, 300), 255u + 65536u * 255u);
    EXPECT_EQ(arms::PackColour(0, 0, 0), 0u);
    arms::RasterCanvas canvas(4, 4);
    canvas.DrawDot(1, 2, arms::PackColour(0x12, 0x34, 0x56));
    EXPECT_EQ(canvas.picture().at(1, 2), 0x123456u);
}

// The coverage's test of a box, held to the pixels its runs painted, batch
// after batch (each starts afresh): boxes inside and around areas painted
// whole, which it may answer from blocks of rows rather than row by row, on
// a raster whose last word and last block of rows are partial.
TEST(CoverageCovers, SaysWhetherEveryPixelOfTheBoxWasPaintedThisBatch)
{
    const int width = 200;
    const int height = 45;
    Raster raster(width, height);
    arms::Coverage coverage(width, height);
    arms::Damage changed(width, height);
    std::mt19937 random(14);
    const auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    int coveredBoxes = 0;
    int uncoveredBoxes = 0;
    for (int batch = 0; batch < 40; ++batch) {
        std::vector<bool> painted(static_cast<std::size_t>(width) * height, false);
        std::vector<arms::PixelBounds> areas;
        const int count = between(1, 5);
        for (int a = 0; a < count; ++a) {
            // Often the whole width, so that whole words and blocks fill.
            const bool wide = between(0, 1) == 0;
            const int left = wide ? 0 : between(0, width - 1);
            const int right = wide ? width : between(left + 1, width);
            const int top = between(0, height - 1);
            const int bottom = between(top + 1, height);
            areas.push_back({left, top, right, bottom});
            arms::RunList runs;
            for (int y = top; y < bottom; ++y) {
                // Each row in two runs that meet, in either order.
                const int middle = between(left, right);
                const bool leftFirst = between(0, 1) == 0;
                for (int part = 0; part < 2; ++part) {
                    const bool leftPart = (part == 0) == leftFirst;
                    runs.row[runs.count] = y;
                    runs.from[runs.count] = leftPart ? left : middle;
                    runs.to[runs.count] = leftPart ? middle : right;
                    if (++runs.count == arms::RunList::Capacity) {
                        coverage.paintRuns(raster.row(0), width, runs, Ink);
                        runs.count = 0;
                    }
                }
                for (int x = left; x < right; ++x)
                    painted[static_cast<std::size_t>(y) * width + x] = true;
            }
            coverage.paintRuns(raster.row(0), width, runs, Ink);
        }
        for (int probe = 0; probe < 400; ++probe) {
            arms::PixelBounds box;
            if (between(0, 1) == 0) {
                // Within an area, give or take a pixel.
                const arms::PixelBounds& area = areas[between(0, count - 1)];
                box.left = std::clamp(between(area.left - 1, area.right - 1), 0, width - 1);
                box.right = std::clamp(between(box.left + 1, area.right + 1), box.left + 1, width);
                box.top = std::clamp(between(area.top - 1, area.bottom - 1), 0, height - 1);
                box.bottom = std::clamp(between(box.top + 1, area.bottom + 1), box.top + 1, height);
            } else {
                box.left = between(0, width - 1);
                box.right = between(box.left + 1, width);
                box.top = between(0, height - 1);
                box.bottom = between(box.top + 1, height);
            }
            bool all = true;
            for (int y = box.top; y < box.bottom; ++y)
                for (int x = box.left; x < box.right; ++x)
                    all = all && painted[static_cast<std::size_t>(y) * width + x];
            ASSERT_EQ(coverage.covers(box), all) << "batch " << batch << " box " << box.left << "," << box.top
                                                  << " to " << box.right << "," << box.bottom;
            (all ? coveredBoxes : uncoveredBoxes) += 1;
        }
        coverage.finish(raster, batch % 3 == 0, changed);
    }
    // Both answers were asked for often.
    EXPECT_GT(coveredBoxes, 1000);
    EXPECT_GT(uncoveredBoxes, 1000);
}

} // namespace
