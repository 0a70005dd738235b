#include "canvas/raster.h"

#include "canvas/coverage.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace arms {

namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();

struct Segment {
    double x1, y1, x2, y2;
};

// The rectangle a shape of radius r is clipped to: the pixel centres widened
// by the shape's reach, so that clipping removes only parts that paint
// nothing (RasterHostile tests: a clipped line paints what the whole one does).
struct Box {
    double left, top, right, bottom;
};

Box reachOf(const Raster& raster, double radius)
{
    const double margin = ReachOfRadius(radius);
    return {-margin, -margin, raster.width() - 1.0 + margin, raster.surfaceHeight() - 1.0 + margin};
}

// Surface rows py with top <= py < bottom that the raster holds, as [first, end).
struct Rows {
    int first, end;
};

Rows rowsBetween(double top, double bottom, const Raster& raster)
{
    const double first = std::max(FirstCentreFrom(top), static_cast<double>(raster.bandTop()));
    const double end =
        std::min(FirstCentreFrom(bottom), static_cast<double>(raster.bandTop()) + raster.height());
    if (!(first < end))
        return {0, 0};
    return {static_cast<int>(first), static_cast<int>(end)};
}

// Gathers runs and paints them a list at a time.
class RunGatherer {
public:
    RunGatherer(Raster& raster, Pixel colour) : raster_(raster), colour_(colour) {}
    ~RunGatherer() { flush(); }
    RunGatherer(const RunGatherer&) = delete;
    RunGatherer& operator=(const RunGatherer&) = delete;

    void add(int y, int from, int to)
    {
        runs_.row[runs_.count] = y;
        runs_.from[runs_.count] = from;
        runs_.to[runs_.count] = to;
        if (++runs_.count == RunList::Capacity)
            flush();
    }

    void flush()
    {
        if (runs_.count > 0)
            raster_.paintRuns(runs_, colour_);
        runs_.count = 0;
    }

private:
    Raster& raster_;
    Pixel colour_;
    RunList runs_;
};

void paintPixel(Raster& raster, double x, double y, RunGatherer& runs)
{
    const int column = PixelHoldingWithin(x, raster.width());
    const int row = PixelHoldingWithin(y, raster.surfaceHeight());
    if (column >= 0 && raster.holdsRow(row))
        runs.add(row, column, column + 1);
}

void paintPixel(Raster& raster, double x, double y, Pixel colour)
{
    RunGatherer runs(raster, colour);
    paintPixel(raster, x, y, runs);
}

// Wide shapes work their rows out a chunk at a time before painting any of
// them. The rows of a chunk do not depend on one another, and every loop
// over them runs the whole chunk, rows past the shape's end included, with
// selects instead of branches, so the compiler keeps them in vector lanes.
constexpr int ChunkRows = RunList::Capacity;

// Per row k of a chunk (row first + k): the hull [left, right] of what the
// row cuts from the parts of a shape added so far, left > right while it
// cuts nothing; then the pixels from[k] .. to[k] - 1 that paints.
struct ChunkChords {
    int first;
    alignas(32) double left[ChunkRows];
    alignas(32) double right[ChunkRows];
    RunList runs;

    void start(int firstRow, int rows)
    {
        first = firstRow;
        runs.count = rows;
        for (int k = 0; k < ChunkRows; ++k)
            runs.row[k] = firstRow + k;
        std::fill_n(left, ChunkRows, Infinity);
        std::fill_n(right, ChunkRows, -Infinity);
    }

    // Takes the chord [chordLeft, chordRight] of row k in. `away` is 0, or
    // infinity for a row the part does not meet, which pushes the chord out
    // of the hull: arithmetic rather than a choice, which the vectoriser
    // would refuse. A NaN chord leaves the hull as it is too, as min and
    // max are written here.
    void widen(int k, double chordLeft, double chordRight, double away)
    {
        left[k] = std::min(left[k], chordLeft + away);
        right[k] = std::max(right[k], chordRight - away);
    }
};

// Widens the hulls of the rows from .. to - 1 to take in the chord each row
// cuts from the disc about (cx, cy), if it meets the disc.
ARMS_WIDE_VECTORS void addDiscChords(double cx, double cy, double radius, int from, int to, ChunkChords& chords)
{
    const double squaredRadius = radius * radius;
    const int first = chords.first;
    for (int k = 0; k < ChunkRows; ++k) {
        const int y = first + k;
        const double d = y - cy;
        // NaN for a row that misses the disc.
        const double half = std::sqrt(squaredRadius - d * d);
        chords.widen(k, cx - half, cx + half, ((y >= from) & (y < to)) ? 0.0 : Infinity);
    }
}

// The pixels whose centres lie in [left, right) of each row, clipped to the
// row. The bounds are clamped to the row while still doubles (clamping to
// whole numbers commutes with FirstCentreFrom), so infinite or huge ones
// never reach an integer.
// A row that cuts nothing gets the empty run from 0 to 0. (Two loops, as
// one would be too much for the vectoriser.)
ARMS_WIDE_VECTORS void settleRuns(ChunkChords& chords, int width)
{
    const double w = width;
    for (int k = 0; k < ChunkRows; ++k) {
        const double left = chords.left[k];
        const double right = chords.right[k];
        const double some = left < right ? 1.0 : 0.0;
        chords.left[k] = std::min(std::max(left, 0.0), w) * some;
        chords.right[k] = std::min(std::max(right, 0.0), w) * some;
    }
    for (int k = 0; k < ChunkRows; ++k) {
        chords.runs.from[k] = FirstCentreFromNonNegative(chords.left[k]);
        chords.runs.to[k] = FirstCentreFromNonNegative(chords.right[k]);
    }
}

void paintChunk(Raster& raster, ChunkChords& chords, Pixel colour)
{
    settleRuns(chords, raster.width());
    raster.paintRuns(chords.runs, colour);
}

void paintDisc(Raster& raster, double cx, double cy, double radius, Pixel colour)
{
    const Rows rows = rowsBetween(cy - radius, cy + radius, raster);
    ChunkChords chords;
    for (int y = rows.first; y < rows.end; y += ChunkRows) {
        chords.start(y, std::min(ChunkRows, rows.end - y));
        addDiscChords(cx, cy, radius, y, y + chords.runs.count, chords);
        paintChunk(raster, chords, colour);
    }
}

// The straight part of a capsule: the rectangle swept by the segment's
// normal of length radius on either side. Per row it is the intersection of
// two x-intervals that move linearly with the row, so no square root is
// needed; the round ends are the discs about the two end points.
struct Rectangle {
    double originX, originY;
    // Across the segment: |ux (y - y1) - uy (x - x1)| <= radius.
    bool horizontal;           // uy is 0 (or as good as): every x or none
    double stripSlope, stripHalf;
    // Along the segment: 0 <= ux (x - x1) + uy (y - y1) <= length.
    bool vertical;             // ux is 0 (or as good as): every x or none
    double slabSlope, slabSpan;
    double ux, uy, length, radius;
};

Rectangle rectangleOf(const Segment& s, double radius)
{
    const double dx = s.x2 - s.x1;
    const double dy = s.y2 - s.y1;
    const double length = std::hypot(dx, dy);
    Rectangle r{};
    r.originX = s.x1;
    r.originY = s.y1;
    r.ux = dx / length;
    r.uy = dy / length;
    r.length = length;
    r.radius = radius;
    // So close to an axis that the strip's (or slab's) slope would overflow,
    // the rest of the direction is far below a pixel across any raster.
    constexpr double NearlyAxis = 1e-200;
    r.horizontal = std::fabs(r.uy) < NearlyAxis;
    if (!r.horizontal) {
        r.stripSlope = r.ux / r.uy;
        r.stripHalf = radius / std::fabs(r.uy);
    }
    r.vertical = std::fabs(r.ux) < NearlyAxis;
    if (!r.vertical) {
        r.slabSlope = -r.uy / r.ux;
        r.slabSpan = length / r.ux;
    }
    return r;
}

void addRectangleChord(const Rectangle& r, double y, double& left, double& right)
{
    const double ey = y - r.originY;
    double low = -Infinity;
    double high = Infinity;
    if (r.horizontal) {
        if (std::fabs(r.ux * ey) > r.radius)
            return;
    } else {
        const double centre = ey * r.stripSlope;
        low = centre - r.stripHalf;
        high = centre + r.stripHalf;
    }
    if (r.vertical) {
        const double along = r.uy * ey;
        if (along < 0.0 || along > r.length)
            return;
    } else {
        const double start = ey * r.slabSlope;
        const double end = start + r.slabSpan;
        low = std::max(low, std::min(start, end));
        high = std::min(high, std::max(start, end));
    }
    if (low > high)
        return;
    left = std::min(left, r.originX + low);
    right = std::max(right, r.originX + high);
}

// The rectangle's chords of every row of the chunk. A slanted rectangle,
// the usual case, takes them in without a branch.
ARMS_WIDE_VECTORS void addRectangleChords(const Rectangle& r, ChunkChords& chords)
{
    if (r.horizontal || r.vertical) {
        for (int k = 0; k < chords.runs.count; ++k)
            addRectangleChord(r, chords.first + k, chords.left[k], chords.right[k]);
        return;
    }
    for (int k = 0; k < ChunkRows; ++k) {
        const double ey = (chords.first + k) - r.originY;
        const double centre = ey * r.stripSlope;
        const double start = ey * r.slabSlope;
        const double end = start + r.slabSpan;
        const double low = std::max(centre - r.stripHalf, std::min(start, end));
        const double high = std::min(centre + r.stripHalf, std::max(start, end));
        chords.widen(k, r.originX + low, r.originX + high, low > high ? Infinity : 0.0);
    }
}

// Each row of the convex capsule is one interval: the hull of the chords of
// its rectangle and its end discs. An end disc widens only the rows up to
// radius |ux| + 1 inwards of its end, so the others skip its square root
// (RasterShapes.DiscsAndCapsulesPaintTheCentresWithinHalfTheirWidth).
void paintCapsule(Raster& raster, const Segment& s, double radius, Pixel colour)
{
    if (s.x1 == s.x2 && s.y1 == s.y2) {
        paintDisc(raster, s.x1, s.y1, radius, colour);
        return;
    }
    const Rectangle rectangle = rectangleOf(s, radius);
    const bool firstIsUpper = s.y1 <= s.y2;
    const double upperX = firstIsUpper ? s.x1 : s.x2;
    const double upperY = firstIsUpper ? s.y1 : s.y2;
    const double lowerX = firstIsUpper ? s.x2 : s.x1;
    const double lowerY = firstIsUpper ? s.y2 : s.y1;
    const Rows rows = rowsBetween(upperY - radius, lowerY + radius, raster);
    if (rows.first >= rows.end)
        return;
    // Rows up to upperY + reach take the upper disc, rows from lowerY -
    // reach the lower; all of them lie within a radius of the raster.
    const double capReach = radius * std::fabs(rectangle.ux) + 1.0;
    const int upperCapEnd = static_cast<int>(std::clamp(std::floor(upperY + capReach) + 1.0,
                                                        static_cast<double>(rows.first), static_cast<double>(rows.end)));
    const int lowerCapFirst = static_cast<int>(std::clamp(FirstCentreFrom(lowerY - capReach),
                                                          static_cast<double>(rows.first), static_cast<double>(rows.end)));
    ChunkChords chords;
    for (int y = rows.first; y < rows.end; y += ChunkRows) {
        chords.start(y, std::min(ChunkRows, rows.end - y));
        const int chunkEnd = y + chords.runs.count;
        addRectangleChords(rectangle, chords);
        addDiscChords(upperX, upperY, radius, y, std::min(chunkEnd, upperCapEnd), chords);
        addDiscChords(lowerX, lowerY, radius, std::max(y, lowerCapFirst), chunkEnd, chords);
        paintChunk(raster, chords, colour);
    }
}

// One pixel per step along the longer axis, at the step's centre clamped into
// the segment, and both end pixels: a gap-free chain holding both ends
// (RasterLine.WidthOneHasNoGapsInAnyDirectionAndIncludesBothEnds). The longer
// axis is the whole line's, chosen before clipping, so that rounding in a cut
// end cannot flip it on a diagonal.
void paintThinLine(Raster& raster, const Segment& s, bool alongX, Pixel colour)
{
    // Major coordinate a, minor b, walked from the lower major end.
    const bool forward = alongX ? s.x1 <= s.x2 : s.y1 <= s.y2;
    const double a1 = alongX ? (forward ? s.x1 : s.x2) : (forward ? s.y1 : s.y2);
    const double b1 = alongX ? (forward ? s.y1 : s.y2) : (forward ? s.x1 : s.x2);
    const double a2 = alongX ? (forward ? s.x2 : s.x1) : (forward ? s.y2 : s.y1);
    const double b2 = alongX ? (forward ? s.y2 : s.y1) : (forward ? s.x2 : s.x1);
    // A cut that leaves no extent along the major axis leaves only the ends.
    const double slope = a2 > a1 ? (b2 - b1) / (a2 - a1) : 0.0;
    // Each step is worked out on its own: a band of the surface's rows
    // takes the steps of its rows alone, or drops the rows it does not hold.
    const int majorSize = alongX ? raster.width() : raster.surfaceHeight();
    const int minorSize = alongX ? raster.surfaceHeight() : raster.width();
    const double majorFirst = alongX ? 0.0 : raster.bandTop();
    const double majorEnd = alongX ? majorSize : static_cast<double>(raster.bandTop()) + raster.height();
    const double first = std::max(PixelHolding(a1), majorFirst);
    const double last = std::min(PixelHolding(a2), majorEnd - 1.0);
    RunGatherer runs(raster, colour);
    if (first <= last) {
        // Along x the chain's pixels in one row are neighbours: one run
        // each, -1 while the chain is off the raster.
        int runRow = -1;
        int runFrom = 0;
        const int end = static_cast<int>(last) + 1;
        for (int a = static_cast<int>(first); a < end; ++a) {
            const double centre = std::clamp(static_cast<double>(a), a1, a2);
            const int minor = PixelHoldingWithin(b1 + (centre - a1) * slope, minorSize);
            if (!alongX) {
                if (minor >= 0)
                    runs.add(a, minor, minor + 1);
                continue;
            }
            // A row outside the band is off the raster.
            const int row = raster.holdsRow(minor) ? minor : -1;
            if (row != runRow) {
                if (runRow >= 0)
                    runs.add(runRow, runFrom, a);
                runRow = row;
                runFrom = a;
            }
        }
        if (alongX && runRow >= 0)
            runs.add(runRow, runFrom, end);
    }
    paintPixel(raster, s.x1, s.y1, runs);
    paintPixel(raster, s.x2, s.y2, runs);
}

// An infinite end is taken as the limit of ends ever farther away. With its
// other coordinate finite, the line runs parallel to that axis in the limit:
// a ray from the finite end, or, with both ends infinite in opposite
// directions at the same height, a full band. It is replaced by a finite end
// beyond the box on the same side, which clips to the same visible part.
// Where the limit depends on how fast the ends recede (both coordinates of
// the direction infinite, or two infinite ends at different heights) the
// line is undefined and false is returned.
bool settleInfiniteEnds(Segment& s, const Box& box)
{
    // Halved differences cannot overflow for finite coordinates, so an
    // infinite one means an infinite coordinate and NaN means inf - inf.
    const double hx = s.x2 * 0.5 - s.x1 * 0.5;
    const double hy = s.y2 * 0.5 - s.y1 * 0.5;
    if (std::isnan(hx) || std::isnan(hy))
        return false;
    const bool infiniteX = std::isinf(hx);
    const bool infiniteY = std::isinf(hy);
    if (!infiniteX && !infiniteY)
        return true;
    if (infiniteX && infiniteY)
        return false;
    // Work on x; a y-infinite line is the same with the axes swapped.
    double& a1 = infiniteX ? s.x1 : s.y1;
    double& a2 = infiniteX ? s.x2 : s.y2;
    double& b1 = infiniteX ? s.y1 : s.x1;
    double& b2 = infiniteX ? s.y2 : s.x2;
    const double low = infiniteX ? box.left : box.top;
    const double high = infiniteX ? box.right : box.bottom;
    const bool both = std::isinf(a1) && std::isinf(a2);
    if (both) {
        if (b1 != b2)
            return false;
        a1 = a1 < 0.0 ? low - 1.0 : high + 1.0;
        a2 = a2 < 0.0 ? low - 1.0 : high + 1.0;
        return true;
    }
    double& farA = std::isinf(a1) ? a1 : a2;
    double& farB = std::isinf(a1) ? b1 : b2;
    const double nearA = std::isinf(a1) ? a2 : a1;
    const double nearB = std::isinf(a1) ? b2 : b1;
    farA = farA < 0.0 ? std::min(nearA, low) - 1.0 : std::max(nearA, high) + 1.0;
    farB = nearB;
    return true;
}

// Where the segment (a1, b1)-(a2, b2) crosses a = edge: the b there,
// interpolated from the end nearer the edge so that a far end (1e30 away)
// does not wash out the near one. Halving before subtracting keeps
// differences of finite coordinates finite.
double crossing(double a1, double b1, double a2, double b2, double edge)
{
    if (std::fabs(edge - a1) > std::fabs(edge - a2)) {
        std::swap(a1, a2);
        std::swap(b1, b2);
    }
    const double fraction = (edge * 0.5 - a1 * 0.5) / (a2 * 0.5 - a1 * 0.5);
    return b1 + (b2 * 0.5 - b1 * 0.5) * fraction * 2.0;
}

// Cuts the segment to low <= a <= high; false when nothing is left. Each
// cut end is placed exactly on the edge, its other coordinate interpolated.
bool clipAxis(double& a1, double& b1, double& a2, double& b2, double low, double high)
{
    if ((a1 < low && a2 < low) || (a1 > high && a2 > high))
        return false;
    const double oa1 = a1, ob1 = b1, oa2 = a2, ob2 = b2;
    const auto cut = [&](double& a, double& b) {
        if (a < low) {
            b = crossing(oa1, ob1, oa2, ob2, low);
            a = low;
        } else if (a > high) {
            b = crossing(oa1, ob1, oa2, ob2, high);
            a = high;
        }
    };
    cut(a1, b1);
    cut(a2, b2);
    return true;
}

// Clips finite ends to the box, x first. After the x pass both x lie within
// the box, so the y pass interpolates x between near values. A cut end is as
// precise as double arithmetic on the original ends allows: far below a
// pixel for ends millions of pixels away; with both ends near 1e30 the
// visible part may shift, but the rows and columns of the raster still bound
// every write.
bool clipToBox(Segment& s, const Box& box)
{
    return clipAxis(s.x1, s.y1, s.x2, s.y2, box.left, box.right) &&
           clipAxis(s.y1, s.x1, s.y2, s.x2, box.top, box.bottom);
}

bool anyNaN(double a, double b, double c, double d)
{
    return std::isnan(a) || std::isnan(b) || std::isnan(c) || std::isnan(d);
}

} // namespace

Raster::Raster(int width, int height, PixelMemory* memory)
    : width_(width), height_(height), surfaceHeight_(height), memory_(memory)
{
    if (width < 0 || height < 0)
        throw std::invalid_argument("raster size must not be negative");
    pixels_ = obtain(heap_);
}

Raster::Raster(int width, const RowBand& band)
    : width_(width), height_(band.rows), top_(band.top), surfaceHeight_(band.surfaceHeight), memory_(nullptr)
{
    if (width < 0 || band.rows < 0 || band.top < 0 || band.top + band.rows > band.surfaceHeight)
        throw std::invalid_argument("a raster's band must lie within its surface");
    pixels_ = obtain(heap_);
}

Raster::Raster(Raster& surface, const RowBand& band)
    : width_(surface.width()), height_(band.rows), top_(band.top), surfaceHeight_(band.surfaceHeight), memory_(nullptr)
{
    if (surface.bandTop() != 0 || surface.height() != band.surfaceHeight || band.rows < 0 || band.top < 0 ||
        band.top + band.rows > band.surfaceHeight)
        throw std::invalid_argument("a raster's band must lie within its surface");
    pixels_ = surface.row(band.top);
}

Raster::Raster(const Raster& other)
    : width_(other.width_), height_(other.height_), top_(other.top_), surfaceHeight_(other.surfaceHeight_),
      memory_(nullptr),
      heap_(other.pixels_, other.pixels_ + other.count()), pixels_(heap_.data()), written_(other.written_),
      behind_(other.behind_)
{
}

Raster& Raster::operator=(const Raster& other)
{
    if (this == &other)
        return *this;
    if (count() != other.count()) {
        width_ = other.width_;
        height_ = other.height_;
        std::vector<Pixel> heap;
        Pixel* pixels = obtain(heap);
        let(pixels_);
        heap_.swap(heap);
        pixels_ = pixels;
    }
    width_ = other.width_;
    height_ = other.height_;
    top_ = other.top_;
    surfaceHeight_ = other.surfaceHeight_;
    std::copy_n(other.pixels_, count(), pixels_);
    written_ = other.written_;
    behind_ = other.behind_;
    return *this;
}

Raster::~Raster() { let(pixels_); }

Pixel* Raster::obtain(std::vector<Pixel>& heap) const
{
    if (memory_)
        return memory_->allocate(count());
    heap.assign(count(), 0);
    return heap.data();
}

void Raster::let(Pixel* pixels)
{
    if (memory_)
        memory_->release(pixels);
}

void Raster::fill(Pixel colour)
{
    written_ += {static_cast<long long>(count()), count() > 0 ? height_ : 0};
    FillPixels(pixels_, static_cast<std::ptrdiff_t>(count()), colour);
}

namespace {

ARMS_WIDE_VECTORS Writes fillRuns(Pixel* pixels, int width, const RunList& runs, Pixel colour)
{
    Writes written;
    for (int k = 0; k < runs.count; ++k)
        if (runs.from[k] < runs.to[k]) {
            FillPixels(pixels + static_cast<std::size_t>(runs.row[k]) * width + runs.from[k], runs.to[k] - runs.from[k],
                       colour);
            written += {runs.to[k] - runs.from[k], 1};
        }
    return written;
}

} // namespace

// The one way a shape writes into the pixels; the fuzz build keeps the checks.
void Raster::paintRuns(const RunList& runs, Pixel colour)
{
#ifndef NDEBUG
    for (int k = 0; k < runs.count; ++k)
        assert(holdsRow(runs.row[k]) && (runs.from[k] >= runs.to[k] || (runs.from[k] >= 0 && runs.to[k] <= width_)));
#endif
    if (top_ == 0) {
        store(runs, colour);
        return;
    }
    RunList inBand = runs;
    for (int k = 0; k < inBand.count; ++k)
        inBand.row[k] -= top_;
    store(inBand, colour);
}

// Runs whose rows count from the band's first.
void Raster::store(const RunList& runs, Pixel colour)
{
    if (behind_)
        written_ += behind_->paintRuns(pixels_, width_, runs, colour);
    else
        written_ += fillRuns(pixels_, width_, runs, colour);
}

void Raster::resize(int width, int height)
{
    if (width < 0 || height < 0)
        throw std::invalid_argument("raster size must not be negative");
    const int keptWidth = std::min(width, width_);
    const int keptHeight = std::min(height, height_);
    const Pixel* old = pixels_;
    const int oldWidth = width_;
    width_ = width;
    height_ = height;
    top_ = 0;
    surfaceHeight_ = height;
    std::vector<Pixel> heap;
    Pixel* resized = obtain(heap);
    for (int y = 0; y < keptHeight; ++y)
        std::copy_n(old + static_cast<std::size_t>(y) * oldWidth, keptWidth, resized + static_cast<std::size_t>(y) * width);
    let(pixels_);
    heap_.swap(heap);
    pixels_ = resized;
}

// Widths below 1 draw as width 1.
void Raster::dot(double x, double y, int width, Pixel colour)
{
    if (std::isnan(x) || std::isnan(y))
        return;
    if (width <= 1) {
        paintPixel(*this, x, y, colour);
        return;
    }
    const double radius = 0.5 * width;
    const Box box = reachOf(*this, radius);
    if (x < box.left || x > box.right || y < box.top || y > box.bottom)
        return;
    paintDisc(*this, x, y, radius, colour);
}

// Clipping a line's segment to reachOf(radius) paints the same pixels as the
// whole segment: a pixel centre p on the raster is painted when some point q
// of the segment lies within radius of p; such a q lies inside the box (by a
// margin of 1), and the segment's part inside the convex box is exactly what
// clipping keeps, so q survives. Conversely the clipped segment is part of
// the whole one and paints nothing more. For the one-pixel chain, every step
// whose pixel is on the raster has its segment point inside the box, so it is
// unchanged; the clipped ends themselves lie on the box, off the raster.
void Raster::line(double x1, double y1, double x2, double y2, int width, Pixel colour)
{
    if (anyNaN(x1, y1, x2, y2))
        return;
    if (x1 == x2 && y1 == y2) {
        dot(x1, y1, width, colour);
        return;
    }
    const double radius = width <= 1 ? 0.5 : 0.5 * width;
    const Box box = reachOf(*this, radius);
    Segment s{x1, y1, x2, y2};
    if (!settleInfiniteEnds(s, box))
        return;
    const bool alongX = std::fabs(s.x2 * 0.5 - s.x1 * 0.5) >= std::fabs(s.y2 * 0.5 - s.y1 * 0.5);
    if (!clipToBox(s, box))
        return;
    if (width <= 1)
        paintThinLine(*this, s, alongX, colour);
    else
        paintCapsule(*this, s, radius, colour);
}

} // namespace arms
