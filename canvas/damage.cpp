/*
 * Keeps one bit per tile in a flat bitmap and turns the marked tiles into rectangles. Marking ORs
 * bits in, so marks pile up until a clear or a resize. Cutting goes band by band: the tiles, or
 * the coarser cells gathered from them, are read as runs of set bits, and matching runs in
 * successive bands grow into one rectangle. When a limit is exceeded, the rectangles are marked on
 * a smaller scratch Damage and cut there by the same code. The block list, bounds and area all
 * rest on that one cut.
 */
#include "canvas/damage.h"

#include <algorithm>
#include <bit>

namespace arms {

namespace {

// The first of columns from column on whose bit is set (or, unless set, is
// clear); columns if none is.
int nextColumn(const std::uint64_t* bits, int columns, int column, bool set)
{
    const int words = (columns + 63) / 64;
    for (int w = column / 64; w < words; ++w) {
        // Inverting the word lets one search serve both cases. Unused bits past the last column
        // then read as found, hence the cap at columns below.
        std::uint64_t word = set ? bits[w] : ~bits[w];
        if (w == column / 64)
            word &= ~std::uint64_t{0} << (column % 64);
        if (word)
            return std::min(w * 64 + std::countr_zero(word), columns);
    }
    return columns;
}

// Calls run(x, width) for each run of set bits among the columns, left to
// right, each column unit pixels wide, gaps of up to gap columns taken
// along, cut at the raster's width.
template <class Run>
void forEachRun(const std::uint64_t* bits, int columns, int gap, int unit, int width, Run run)
{
    for (int column = nextColumn(bits, columns, 0, true); column < columns;) {
        const int first = column;
        int end = nextColumn(bits, columns, column, false);
        // With gap 2, runs over columns 0-2 and 5-6 become one: end is 3, the next set column is
        // 5, and 5 - 3 fits. When the loop stops, column already stands at the next run's start,
        // so the outer loop has no step.
        for (column = nextColumn(bits, columns, end, true); column < columns && column - end <= gap;
             column = nextColumn(bits, columns, end, true))
            end = nextColumn(bits, columns, column, false);
        const int x = first * unit;
        // Columns fill whole words and can lie past the raster's edge. At width 100, tiles 12 to
        // 15 give x 96 and are cut from 32 pixels to 4.
        if (x < width)
            run(x, std::min(end * unit, width) - x);
    }
}

// cellBits finds a tile's cell by a shift.
static_assert(std::has_single_bit(static_cast<unsigned>(Damage::Blocks.tilesAcross)));

} // namespace

void PixelBounds::add(const PixelBounds& b)
{
    // The corners of an empty box mean nothing; taking them in would stretch the result, for a
    // default box to the origin.
    if (b.empty())
        return;
    if (empty()) {
        *this = b;
        return;
    }
    left = std::min(left, b.left);
    top = std::min(top, b.top);
    right = std::max(right, b.right);
    bottom = std::max(bottom, b.bottom);
}

void Damage::resize(int width, int height)
{
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    // Width 100 gives two words of pixels, so 16 tile columns rather than 13.
    columns_ = (width_ + 63) / 64 * TilesPerWord;
    bands_ = (height_ + TileHeight - 1) / TileHeight;
    wordsPerBand_ = (columns_ + 63) / 64;
    tiles_.assign(static_cast<std::size_t>(wordsPerBand_) * bands_, 0);
}

void Damage::add(const PixelBounds& b)
{
    // An empty box must stop here: with right at 0 the division below rounds toward zero and would
    // still mark tile 0.
    if (b.empty())
        return;
    const int first = b.left / TileWidth;
    const int end = (b.right - 1) / TileWidth + 1;
    for (int band = b.top / TileHeight; band <= (b.bottom - 1) / TileHeight; ++band) {
        std::uint64_t* words = tiles_.data() + static_cast<std::size_t>(band) * wordsPerBand_;
        for (int w = first / 64; w <= (end - 1) / 64; ++w) {
            const int from = std::max(first - w * 64, 0);
            const int to = std::min(end - w * 64, 64);
            // A shift by 64 is undefined, so a full word gets its own case. Tiles 60 to 69 set
            // bits 60-63 of word 0, then bits 0-5 of word 1.
            const std::uint64_t below = to == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << to) - 1;
            words[w] |= below & (~std::uint64_t{0} << from);
        }
    }
}

void Damage::add(const Damage& other)
{
    // Bitmaps of different lengths cannot be matched word for word, so everything is marked rather
    // than a change lost.
    if (other.tiles_.size() != tiles_.size()) {
        addAll();
        return;
    }
    for (std::size_t i = 0; i < tiles_.size(); ++i)
        tiles_[i] |= other.tiles_[i];
}

void Damage::addBand(const Damage& band, int top)
{
    // Equal widths mean equal words per band, and a top on a tile boundary lets the band's words
    // go in as one block.
    if (band.width_ != width_ || top % TileHeight != 0 || top < 0 || top + band.height_ > height_) {
        addAll();
        return;
    }
    const std::size_t offset = static_cast<std::size_t>(top / TileHeight) * wordsPerBand_;
    for (std::size_t i = 0; i < band.tiles_.size(); ++i)
        tiles_[offset + i] |= band.tiles_[i];
}

void Damage::clear() { std::fill(tiles_.begin(), tiles_.end(), std::uint64_t{0}); }

bool Damage::empty() const
{
    return std::all_of(tiles_.begin(), tiles_.end(), [](std::uint64_t w) { return w == 0; });
}

bool Damage::contains(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return false;
    const int column = x / TileWidth;
    return (tiles_[static_cast<std::size_t>(y / TileHeight) * wordsPerBand_ + column / 64] >> (column % 64)) & 1;
}

PixelRect Damage::bounds() const
{
    PixelBounds b;
    for (const PixelRect& r : rectangles())
        b.add({r.x, r.y, r.x + r.width, r.y + r.height});
    return {b.left, b.top, b.right - b.left, b.bottom - b.top};
}

void Damage::cellBits(const RectangleCut& how, int cellBand, std::vector<std::uint64_t>& bits) const
{
    // The caller reuses this buffer from band to band, so the last band's cells must go first.
    std::fill(bits.begin(), bits.end(), std::uint64_t{0});
    const int acrossShift = std::countr_zero(static_cast<unsigned>(how.tilesAcross));
    const int lastBand = std::min(bands_, (cellBand + 1) * how.tilesDown);
    for (int w = 0; w < wordsPerBand_; ++w) {
        std::uint64_t word = 0;
        for (int band = cellBand * how.tilesDown; band < lastBand; ++band)
            word |= tiles_[static_cast<std::size_t>(band) * wordsPerBand_ + w];
        // A cell a marked tile, then on past the cell's other tiles.
        while (word) {
            const int cell = (w * 64 + std::countr_zero(word)) >> acrossShift;
            bits[cell / 64] |= std::uint64_t{1} << (cell % 64);
            // With two tiles a cell, bit 5 gives cell 2 and next 6, which skips the rest of that
            // cell. At 64 the word is used up and the shift would be undefined.
            const int next = ((cell + 1) << acrossShift) - w * 64;
            if (next >= 64)
                break;
            word &= ~std::uint64_t{0} << next;
        }
    }
}

std::vector<PixelRect> Damage::cutOnce(const RectangleCut& how) const
{
    std::vector<PixelRect> out;
    const int cellWidth = how.tilesAcross * TileWidth;
    const int cellHeight = how.tilesDown * TileHeight;
    // Cells of one tile are the tiles' own bits.
    const bool tileCells = how.tilesAcross == 1 && how.tilesDown == 1;
    const int cellColumns = (columns_ + how.tilesAcross - 1) / how.tilesAcross;
    std::vector<std::uint64_t> bits(tileCells ? 0 : static_cast<std::size_t>(cellColumns + 63) / 64);
    // Each run on its own: the rectangles that reach down to the band
    // above, in the order of their columns; a run of this band with the
    // same columns lengthens one.
    std::vector<std::size_t> open;
    std::vector<std::size_t> nowOpen;
    // Whole bands: the runs of the band above, out[aboveFrom] on, if it had any.
    std::size_t aboveFrom = 0;
    bool aboveRuns = false;
    for (int cellBand = 0; cellBand * cellHeight < height_; ++cellBand) {
        const std::uint64_t* cells = tiles_.data() + static_cast<std::size_t>(cellBand) * wordsPerBand_;
        if (!tileCells) {
            cellBits(how, cellBand, bits);
            cells = bits.data();
        }
        const int top = cellBand * cellHeight;
        const int height = std::min(cellHeight, height_ - top);
        if (how.wholeBands) {
            const std::size_t from = out.size();
            forEachRun(cells, cellColumns, how.gap, cellWidth, width_,
                       [&](int x, int width) { out.push_back({x, top, width, height}); });
            // Taken only after the runs are added, since growing the vector invalidates iterators.
            const auto runs = out.begin() + static_cast<std::ptrdiff_t>(from);
            const auto above = out.begin() + static_cast<std::ptrdiff_t>(aboveFrom);
            const bool sameRuns = aboveRuns && out.size() - from == from - aboveFrom &&
                                  std::equal(runs, out.end(), above, [](const PixelRect& a, const PixelRect& b) {
                                      return a.x == b.x && a.width == b.width;
                                  });
            if (sameRuns) {
                // Drops this band's copies, so the range from above to the end is just the
                // rectangles to lengthen.
                out.resize(from);
                for (auto r = above; r != out.end(); ++r)
                    r->height += height;
            } else {
                aboveFrom = from;
                aboveRuns = out.size() > from;
            }
            continue;
        }
        std::size_t above = 0;
        nowOpen.clear();
        forEachRun(cells, cellColumns, how.gap, cellWidth, width_, [&](int x, int width) {
            // Both lists run left to right, so above only moves forward and one pass pairs them.
            while (above < open.size() && out[open[above]].x < x)
                ++above;
            if (above < open.size() && out[open[above]].x == x && out[open[above]].width == width) {
                out[open[above]].height += height;
                nowOpen.push_back(open[above]);
            } else {
                nowOpen.push_back(out.size());
                out.push_back({x, top, width, height});
            }
        });
        // A rectangle not lengthened in this band drops out, so none resumes below a gap.
        open.swap(nowOpen);
    }
    return out;
}

std::vector<PixelRect> Damage::cut(const RectangleCut& how) const
{
    std::vector<PixelRect> fine = cutOnce(how);
    if (how.most == 0 || fine.size() <= how.most)
        return fine;
    // The fine rectangles marked on a raster scaled down, twice as narrow,
    // then twice as low, and so on, and cut there alike, until few enough.
    std::vector<PixelRect> parts;
    int across = 1;
    int down = 1;
    // The scales go 2 by 1, 2 by 2, 4 by 2 and so on. Each round marks the fine rectangles afresh,
    // so rounding does not build up, and it ends at the latest when the shrunken raster fits one
    // cell.
    do {
        (across <= down ? across : down) *= 2;
        const auto up = [](int v, int scale) { return (v + scale - 1) / scale; };
        Damage coarse(up(width_, across), up(height_, down));
        for (const PixelRect& r : fine)
            coarse.add(PixelBounds{r.x / across, r.y / down, up(r.x + r.width, across), up(r.y + r.height, down)});
        parts.clear();
        for (const PixelRect& r : coarse.cutOnce(how)) {
            // Sizes were rounded up, so scaling back can overshoot: width 101 halves to 51, which
            // returns as 102 and is cut to 101.
            const int right = std::min(width_, (r.x + r.width) * across);
            const int bottom = std::min(height_, (r.y + r.height) * down);
            parts.push_back({r.x * across, r.y * down, right - r.x * across, bottom - r.y * down});
        }
    } while (parts.size() > how.most);
    return parts;
}

std::vector<PixelRect> Damage::rectanglesAtMost(std::size_t most) const
{
    // A most of 0 keeps its meaning of no limit.
    RectangleCut how = Blocks;
    how.most = most;
    return cut(how);
}

long long AreaOf(const std::vector<PixelRect>& rects)
{
    long long pixels = 0;
    for (const PixelRect& r : rects)
        pixels += static_cast<long long>(r.width) * r.height;
    return pixels;
}

// Counts whole blocks cut at the raster's edge, so a single marked tile away from the edges counts
// 256 pixels, not 64.
long long Damage::area() const { return AreaOf(rectangles()); }

} // namespace arms
