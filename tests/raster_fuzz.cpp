// Arbitrary canvas operation sequences on small raster canvases.
//
// The input chooses a surface of 1..64 by 1..64 pixels and up to 32
// operations: dots, lines to and lines between, pen widths from 1 to 32767
// (mostly small), clears and retains. Coordinates are either raw float bits
// (NaN, infinities, huge and subnormal values all appear) or fixed-point
// values near the surface. Writes outside the pixels are caught by
// AddressSanitizer and by the raster's own checks on every write, which this
// build keeps; each operation's effect is then checked against the geometry:
// it paints only in its own colour, NaN paints nothing, and with moderate
// coordinates it paints every pixel centre clearly inside its shape and none
// clearly outside, and a one-pixel line is a connected chain holding both
// end pixels.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "canvas/canvas.h"
#include "canvas/raster_canvas.h"
#include "tests/fuzz_input.h"

namespace {

using arms::fuzzing::Input;

// The checks only read; they are not what is being explored or guarded.
// Keeping comparison tracing and the sanitizers out of them makes each run
// several times faster.
#define ARMS_UNTRACED __attribute__((no_sanitize("coverage", "address", "undefined")))

[[noreturn]] void fail(const char* what, int x, int y)
{
    std::fprintf(stderr, "raster_fuzz: %s at pixel (%d, %d)\n", what, x, y);
    std::abort();
}

ARMS_UNTRACED void require(bool holds, const char* what, int x = -1, int y = -1)
{
    if (!holds)
        fail(what, x, y);
}

ARMS_UNTRACED double distanceToSegment(double px, double py, double x1, double y1, double x2, double y2)
{
    const double dx = x2 - x1, dy = y2 - y1;
    const double squared = dx * dx + dy * dy;
    double t = squared == 0.0 ? 0.0 : ((px - x1) * dx + (py - y1) * dy) / squared;
    t = std::clamp(t, 0.0, 1.0);
    const double ex = px - (x1 + t * dx), ey = py - (y1 + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}

// Within a million pixels every rounding in clipping and in the spans is far
// below this slack; beyond, only the bounds checks apply.
constexpr double Moderate = 1e6;
constexpr double Slack = 1e-6;

ARMS_UNTRACED bool moderate(double v) { return std::isfinite(v) && std::fabs(v) <= Moderate; }

struct Stroke {
    double x1, y1, x2, y2;
    int width;
    bool dot;
};

// Checks what one drawing operation did to the picture, given the picture
// before it and the operation's own (unique) colour.
// One operation's effect: the picture before and after it, row-major.
struct Change {
    const arms::Pixel* before;
    const arms::Pixel* after;
    int width, height;
    arms::Pixel colour; // the operation's own, used by no earlier one
};

// Each pixel either kept its value or took the operation's colour; NaN
// keeps them all.
ARMS_UNTRACED void checkOnlyOwnColour(const Change& c, bool mayPaint)
{
    for (int i = 0; i < c.width * c.height; ++i)
        if (c.after[i] != c.before[i]) {
            require(mayPaint, "a NaN coordinate painted", i % c.width, i / c.width);
            require(c.after[i] == c.colour, "a pixel took a colour not drawn", i % c.width, i / c.width);
        }
}

ARMS_UNTRACED void checkWideShape(const Change& c, const Stroke& s)
{
    const double radius = s.width / 2.0;
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            const int i = y * c.width + x;
            const double d = distanceToSegment(x, y, s.x1, s.y1, s.x2, s.y2);
            if (d < radius - Slack)
                require(c.after[i] == c.colour, "a centre inside the shape was not painted", x, y);
            else if (d > radius + Slack)
                require(c.after[i] == c.before[i], "a centre outside the shape was painted", x, y);
        }
}

ARMS_UNTRACED void checkEndPixel(const Change& c, double x, double y)
{
    const double px = arms::PixelHolding(x), py = arms::PixelHolding(y);
    if (px >= 0 && px < c.width && py >= 0 && py < c.height) {
        const int i = static_cast<int>(py) * c.width + static_cast<int>(px);
        require(c.after[i] == c.colour, "an end pixel is missing", static_cast<int>(px), static_cast<int>(py));
    }
}

// Both end pixels, only pixels whose squares meet the segment, all
// connected by king's moves (the visible part of a chain that is monotone
// in both axes is one piece).
ARMS_UNTRACED void checkThinShape(const Change& c, const Stroke& s)
{
    checkEndPixel(c, s.x1, s.y1);
    checkEndPixel(c, s.x2, s.y2);
    std::vector<int> chain;
    for (int i = 0; i < c.width * c.height; ++i)
        if (c.after[i] == c.colour) {
            const int x = i % c.width, y = i / c.width;
            require(distanceToSegment(x, y, s.x1, s.y1, s.x2, s.y2) <= std::sqrt(0.5) + Slack,
                    "a one-pixel line painted off its segment", x, y);
            chain.push_back(i);
        }
    if (s.dot)
        require(chain.size() <= 1, "a one-pixel dot painted more than one pixel");
    if (chain.empty())
        return;
    std::vector<char> reached(chain.size(), 0);
    std::vector<std::size_t> frontier{0};
    reached[0] = 1;
    std::size_t count = 1;
    while (!frontier.empty()) {
        const int p = chain[frontier.back()];
        frontier.pop_back();
        for (std::size_t i = 0; i < chain.size(); ++i)
            if (!reached[i] && std::abs(chain[i] % c.width - p % c.width) <= 1 &&
                std::abs(chain[i] / c.width - p / c.width) <= 1) {
                reached[i] = 1;
                ++count;
                frontier.push_back(i);
            }
    }
    require(count == chain.size(), "a one-pixel line has a gap");
}

ARMS_UNTRACED void checkStroke(const Change& c, const Stroke& s)
{
    const bool anyNaN = std::isnan(s.x1) || std::isnan(s.y1) || std::isnan(s.x2) || std::isnan(s.y2);
    checkOnlyOwnColour(c, !anyNaN);
    if (!(moderate(s.x1) && moderate(s.y1) && moderate(s.x2) && moderate(s.y2)))
        return;
    if (s.width >= 2)
        checkWideShape(c, s);
    else
        checkThinShape(c, s);
}

constexpr int MaxOperations = 32;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input in(data, size);
    const int width = 1 + in.byte() % 64;
    const int height = 1 + in.byte() % 64;
    arms::RasterCanvas canvas(width, height);
    std::vector<arms::Pixel> before;

    for (int n = 0; n < MaxOperations && !in.empty(); ++n) {
        // A colour no earlier operation used, so this one's pixels are known.
        const arms::Colour colour = static_cast<arms::Colour>(n + 1);
        const arms::Pixel pixel = arms::ToPixel(colour);
        const arms::Raster& picture = canvas.picture();
        before.assign(picture.pixels(), picture.pixels() + static_cast<std::size_t>(width) * height);
        const Change change{before.data(), picture.pixels(), width, height, pixel};
        const float penX = canvas.penX(), penY = canvas.penY();
        const int pen = canvas.penWidth();

        switch (in.byte() % 6) {
        case 0: {
            const float x = in.coordinate(), y = in.coordinate();
            canvas.DrawDot(x, y, colour);
            checkStroke(change, {x, y, x, y, pen, true});
            break;
        }
        case 1: {
            const float x = in.coordinate(), y = in.coordinate();
            canvas.DrawLineTo(x, y, colour);
            checkStroke(change, {penX, penY, x, y, pen, false});
            break;
        }
        case 2: {
            const float x1 = in.coordinate(), y1 = in.coordinate();
            const float x2 = in.coordinate(), y2 = in.coordinate();
            canvas.DrawLineBetween(x1, y1, x2, y2, colour);
            checkStroke(change, {x1, y1, x2, y2, pen, false});
            break;
        }
        case 3:
            canvas.SetPenWidth(in.penWidth());
            break;
        case 4:
            canvas.ClearSurface();
            require(std::all_of(picture.pixels(), picture.pixels() + before.size(),
                                [](arms::Pixel p) { return p == 0; }),
                    "clearing left a pixel lit");
            require(canvas.penX() == 0.0f && canvas.penY() == 0.0f, "clearing left the pen away from the origin");
            break;
        default: {
            const bool first = !canvas.retained();
            canvas.SetRetainedDrawing();
            for (std::size_t i = 0; i < before.size(); ++i)
                require(picture.pixels()[i] == (first ? 0 : before[i]),
                        first ? "retaining left a pixel lit" : "retaining again changed the picture");
            break;
        }
        }
    }
    return 0;
}
