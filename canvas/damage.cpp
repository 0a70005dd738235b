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
        for (column = nextColumn(bits, columns, end, true); column < columns && column - end <= gap;
             column = nextColumn(bits, columns, end, true))
            end = nextColumn(bits, columns, column, false);
        const int x = first * unit;
        if (x < width)
            run(x, std::min(end * unit, width) - x);
    }
}

constexpr int TilesAcrossBlock = Damage::BlockWidth / Damage::TileWidth;
constexpr int TilesDownBlock = Damage::BlockHeight / Damage::TileHeight;

} // namespace

void PixelBounds::add(const PixelBounds& b)
{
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
    columns_ = (width_ + 63) / 64 * TilesPerWord;
    bands_ = (height_ + TileHeight - 1) / TileHeight;
    wordsPerBand_ = (columns_ + 63) / 64;
    tiles_.assign(static_cast<std::size_t>(wordsPerBand_) * bands_, 0);
}

void Damage::add(const PixelBounds& b)
{
    if (b.empty())
        return;
    const int first = b.left / TileWidth;
    const int end = (b.right - 1) / TileWidth + 1;
    for (int band = b.top / TileHeight; band <= (b.bottom - 1) / TileHeight; ++band) {
        std::uint64_t* words = tiles_.data() + static_cast<std::size_t>(band) * wordsPerBand_;
        for (int w = first / 64; w <= (end - 1) / 64; ++w) {
            const int from = std::max(first - w * 64, 0);
            const int to = std::min(end - w * 64, 64);
            const std::uint64_t below = to == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << to) - 1;
            words[w] |= below & (~std::uint64_t{0} << from);
        }
    }
}

void Damage::add(const Damage& other)
{
    if (other.tiles_.size() != tiles_.size()) {
        addAll();
        return;
    }
    for (std::size_t i = 0; i < tiles_.size(); ++i)
        tiles_[i] |= other.tiles_[i];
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

void Damage::blockBits(int blockBand, std::vector<std::uint64_t>& bits) const
{
    std::fill(bits.begin(), bits.end(), std::uint64_t{0});
    const int lastBand = std::min(bands_, (blockBand + 1) * TilesDownBlock);
    for (int w = 0; w < wordsPerBand_; ++w) {
        std::uint64_t word = 0;
        for (int band = blockBand * TilesDownBlock; band < lastBand; ++band)
            word |= tiles_[static_cast<std::size_t>(band) * wordsPerBand_ + w];
        for (; word; word &= word - 1) {
            const int block = (w * 64 + std::countr_zero(word)) / TilesAcrossBlock;
            bits[block / 64] |= std::uint64_t{1} << (block % 64);
        }
    }
}

std::vector<PixelRect> Damage::rectangles() const
{
    std::vector<PixelRect> out;
    const int blockColumns = (columns_ + TilesAcrossBlock - 1) / TilesAcrossBlock;
    std::vector<std::uint64_t> bits(static_cast<std::size_t>(blockColumns + 63) / 64);
    // Rectangles that reach down to the band above, in the order of their
    // columns: a run of this band with the same columns lengthens one.
    std::vector<std::size_t> open;
    std::vector<std::size_t> nowOpen;
    for (int blockBand = 0; blockBand * BlockHeight < height_; ++blockBand) {
        blockBits(blockBand, bits);
        const int top = blockBand * BlockHeight;
        const int height = std::min(BlockHeight, height_ - top);
        std::size_t above = 0;
        nowOpen.clear();
        forEachRun(bits.data(), blockColumns, JoinedGap, BlockWidth, width_, [&](int x, int width) {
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
        open.swap(nowOpen);
    }
    return out;
}

long long AreaOf(const std::vector<PixelRect>& rects)
{
    long long pixels = 0;
    for (const PixelRect& r : rects)
        pixels += static_cast<long long>(r.width) * r.height;
    return pixels;
}

long long Damage::area() const { return AreaOf(rectangles()); }

std::vector<PixelRect> Damage::bandedRectangles() const
{
    std::vector<PixelRect> out;
    // The runs of the band above, out[aboveFrom] on, if it had any.
    std::size_t aboveFrom = 0;
    bool aboveRuns = false;
    for (int band = 0; band < bands_; ++band) {
        const int top = band * TileHeight;
        const int height = std::min(TileHeight, height_ - top);
        const std::size_t from = out.size();
        forEachRun(tiles_.data() + static_cast<std::size_t>(band) * wordsPerBand_, columns_, ClipGap, TileWidth, width_,
                   [&](int x, int width) { out.push_back({x, top, width, height}); });
        const auto runs = out.begin() + static_cast<std::ptrdiff_t>(from);
        const auto above = out.begin() + static_cast<std::ptrdiff_t>(aboveFrom);
        const bool sameRuns = aboveRuns && out.size() - from == from - aboveFrom &&
                              std::equal(runs, out.end(), above, [](const PixelRect& a, const PixelRect& b) {
                                  return a.x == b.x && a.width == b.width;
                              });
        if (sameRuns) {
            out.resize(from);
            for (auto r = above; r != out.end(); ++r)
                r->height += height;
            continue;
        }
        aboveFrom = from;
        aboveRuns = out.size() > from;
    }
    return out;
}

} // namespace arms
