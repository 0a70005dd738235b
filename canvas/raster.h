#pragma once
// The software raster beneath the canvas: 32-bit pixels, 0x00RRGGBB.
//
// Pixel rule. Pixel (px, py) is the unit square centred on the integer point
// (px, py): it covers [px - 1/2, px + 1/2) x [py - 1/2, py + 1/2). A shape
// paints a pixel when it contains the pixel's centre, with half-open bounds
// (a centre on a shape's left or top boundary is inside, on its right or
// bottom boundary outside), so shapes that meet edge to edge never share a
// pixel and a shape w pixels wide paints w pixels across:
//   - a dot of width w >= 2 is the disc of diameter w about its point; at an
//     integer point an odd width is centred on that pixel;
//   - a dot of width 1 is the single pixel whose square holds the point;
//   - a line of width w >= 2 is the set of points within w / 2 of the segment
//     (a capsule: round ends); a zero-length line is the dot;
//   - a line of width 1 is a gap-free chain of single pixels: one per column
//     (or per row, along the longer axis), each the pixel whose square holds
//     the segment's point at that column's centre (clamped into the
//     segment), both end pixels included: where an end pixel is not its
//     column's own it is its neighbour, and is painted as well.
// Everything is clipped to the raster before any per-pixel work, so a shape
// costs only its visible part; coordinates that are NaN paint nothing, and
// infinite or huge ones never write outside the raster.
//
// A raster may hold a band of a surface's rows rather than all of them, so
// that several threads can paint one picture, a band each: shapes are placed
// and clipped on the whole surface, exactly as on a raster of all its rows,
// and only the band's rows are worked out and written, so each pixel of the
// band is the surface's pixel to the bit. Coordinates are never moved to
// the band: rows are counted on the surface until a run is stored.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace arms {

// ---- The pixel rule in numbers --------------------------------------------
// Every path that paints, bounds or checks pixels goes through these.

// The pixel whose square [p - 1/2, p + 1/2) holds coordinate v, on one axis.
inline double PixelHolding(double v) { return std::floor(v + 0.5); }

// PixelHolding(v) where it lies in 0 .. size - 1, otherwise (NaN too) -1;
// by truncation, without a call into the maths library.
inline int PixelHoldingWithin(double v, int size)
{
    const double shifted = v + 0.5;
    return shifted >= 0.0 && shifted < size ? static_cast<int>(shifted) : -1;
}

// The first pixel whose centre lies at or past bound: the pixels whose
// centres lie in [low, high) are FirstCentreFrom(low) .. FirstCentreFrom(high) - 1.
inline double FirstCentreFrom(double bound) { return std::ceil(bound); }

// FirstCentreFrom for a bound in 0 .. INT_MAX, by truncation: no call into the
// maths library, and a form that loops over rows keep in vector lanes.
inline int FirstCentreFromNonNegative(double bound)
{
    const int whole = static_cast<int>(bound);
    return whole + (whole < bound);
}

// How far from the points a shape of that radius is drawn through a pixel it
// paints may lie: the radius, and a pixel more for the pixel's own square and
// rounding. A pen of width w has radius w / 2.
inline double ReachOfRadius(double radius) { return radius + 1.0; }

using Pixel = std::uint32_t;
class Coverage;

// Rows top .. top + rows - 1 of a surface surfaceHeight rows tall.
struct RowBand {
    int top = 0;
    int rows = 0;
    int surfaceHeight = 0;
};

// The loops over rows and pixels that drawing spends its time in are built
// twice, for AVX2 and for any x86-64; the one the machine can run is chosen
// when the program is loaded. Both give the same results to the bit: the
// same IEEE operations, only more of them at once. Windows executables have
// no load-time choice of functions: they take the second.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(_WIN32)
#define ARMS_WIDE_VECTORS __attribute__((target_clones("avx2", "default")))
#else
#define ARMS_WIDE_VECTORS
#endif

// n pixels from p on, in the colour: eight (or four) at a time, the last
// eight overlapping the ones before where n is not a multiple of eight.
inline void FillPixels(Pixel* p, std::ptrdiff_t n, Pixel colour)
{
    using Eight = Pixel __attribute__((vector_size(32)));
    using Four = Pixel __attribute__((vector_size(16)));
    if (n >= 8) {
        // A broadcast: built from a list, the vector would go through memory.
        const Eight eight = Eight{} + colour;
        for (std::ptrdiff_t i = 0; i + 8 < n; i += 8)
            std::memcpy(p + i, &eight, sizeof eight);
        std::memcpy(p + n - 8, &eight, sizeof eight);
    } else if (n >= 4) {
        const Four four = Four{} + colour;
        std::memcpy(p, &four, sizeof four);
        std::memcpy(p + n - 4, &four, sizeof four);
    } else {
        for (std::ptrdiff_t i = 0; i < n; ++i)
            p[i] = colour;
    }
}

// Runs of pixels for the raster to paint, a list at a time: run k is row
// row[k] of the surface, columns from[k] .. to[k] - 1, on the raster; a run
// with from[k] >= to[k] is empty.
struct RunList {
    static constexpr int Capacity = 32;
    int count = 0;
    alignas(32) int row[Capacity];
    alignas(32) int from[Capacity];
    alignas(32) int to[Capacity];
};

// Pixel stores, and the runs along a row they came in: each run of a row
// is a line of memory of its own (or two) and often a page of its own too,
// wherever its pixels lie, so a shape costs its rows as well as its pixels.
struct Writes {
    long long pixels = 0;
    long long rows = 0;

    Writes& operator+=(const Writes& other)
    {
        pixels += other.pixels;
        rows += other.rows;
        return *this;
    }
};

// Zeroed memory for a raster's pixels from elsewhere than the heap: a
// window lends memory that its display server reads the picture from.
class PixelMemory {
public:
    virtual ~PixelMemory() = default;
    // Room for count pixels, all 0; never null.
    virtual Pixel* allocate(std::size_t count) = 0;
    virtual void release(Pixel* pixels) = 0;
};

class Raster {
public:
    // The pixels in the memory given, or on the heap. A copy is always on
    // the heap.
    Raster(int width, int height, PixelMemory* memory = nullptr);
    // The band's rows of a surface width pixels across, on the heap; row(y)
    // and at() count from the band's first row, shapes are placed on the
    // surface.
    Raster(int width, const RowBand& band);
    // The band's rows of surface's own pixels, not a copy, so that several
    // threads paint one raster, a band each. The surface must be a whole
    // one, outlive the band and keep its size while the band is painted;
    // resizing the band takes it onto the heap.
    Raster(Raster& surface, const RowBand& band);
    Raster(const Raster& other);
    Raster& operator=(const Raster& other);
    ~Raster();

    int width() const { return width_; }
    int height() const { return height_; }
    Pixel* row(int y) { return pixels_ + static_cast<std::size_t>(y) * width_; }
    const Pixel* row(int y) const { return pixels_ + static_cast<std::size_t>(y) * width_; }
    const Pixel* pixels() const { return pixels_; }
    Pixel at(int x, int y) const { return row(y)[x]; }
    // The band of the surface held: the first surface row held, and the
    // surface's height (height() for a raster of the whole surface).
    int bandTop() const { return top_; }
    int surfaceHeight() const { return surfaceHeight_; }
    // Whether surface row y is one the raster holds.
    bool holdsRow(int y) const { return y >= top_ && y < top_ + height_; }

    void fill(Pixel colour);
    void dot(double x, double y, int width, Pixel colour);
    void line(double x1, double y1, double x2, double y2, int width, Pixel colour);

    // Pixels from .. to - 1 of row y, counted from the band's first, which
    // must lie on the raster.
    void fillSpan(int y, int from, int to, Pixel colour);

    // Painting behind: while a coverage is set, dots and lines paint only
    // the pixels it does not hold yet, and it then holds them; null paints
    // everything. Every store of a shape goes through paintRuns.
    void paintBehind(Coverage* coverage) { behind_ = coverage; }
    void paintRuns(const RunList& runs, Pixel colour);

    // New size, of the whole surface; what overlaps the old picture is
    // kept, the rest is black.
    void resize(int width, int height);

    // Pixel stores so far, one for each pixel a fill or a span wrote: what
    // drawing costs in memory traffic, whether or not a pixel changed.
    long long pixelsWritten() const { return written_.pixels; }
    // Runs along a row that wrote a pixel so far.
    long long rowsWritten() const { return written_.rows; }
    Writes writes() const { return written_; }
    // What was written so far, the count starting afresh: what a band of a
    // surface's rows (Raster(Raster&, band)) wrote, for addWrites.
    Writes takeWrites() { return std::exchange(written_, {}); }
    // Counts what bands of its rows wrote, so that the surface's count
    // stays that of all its pixels.
    void addWrites(const Writes& written) { written_ += written; }

private:
    std::size_t count() const { return static_cast<std::size_t>(width_) * height_; }
    // Zeroed pixels for the present size, in place of the ones before.
    Pixel* obtain(std::vector<Pixel>& heap) const;
    void let(Pixel* pixels);
    void store(const RunList& runs, Pixel colour);

    int width_;
    int height_;
    int top_ = 0;
    int surfaceHeight_;
    PixelMemory* memory_;
    std::vector<Pixel> heap_;
    Pixel* pixels_;
    Writes written_;
    Coverage* behind_ = nullptr;
};

inline void Raster::fillSpan(int y, int from, int to, Pixel colour)
{
    written_ += {to - from, to > from ? 1 : 0};
    FillPixels(row(y) + from, to - from, colour);
}

} // namespace arms
