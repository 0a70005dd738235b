#pragma once
// Which parts of a raster changed since the screen was last sent them, kept
// as tiles: the screen is sent the tiles that changed, not the box around
// them, so a ribbon that crosses the surface sends its own path.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace arms {

// Columns from .. to - 1 of rows top .. bottom - 1; empty when either is.
struct PixelBounds {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool empty() const { return left >= right || top >= bottom; }
    void add(const PixelBounds& b);
};

// A rectangle of pixels: columns x .. x + width - 1, rows y .. y + height - 1.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool empty() const { return width <= 0 || height <= 0; }
    bool contains(int px, int py) const { return px >= x && px < x + width && py >= y && py < y + height; }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// Pixels in the rectangles, which do not overlap.
long long AreaOf(const std::vector<PixelRect>& rects);

// How the tiles marked in a Damage are cut into rectangles: the grain, the gaps
// taken along, how bands join, and how many rectangles at most.
struct RectangleCut {
    // Tiles across (a power of two) and down a cell, which goes whole when
    // a tile of it is marked.
    int tilesAcross = 1;
    int tilesDown = 1;
    // Cells between two runs of a band that go along rather than split
    // the run.
    int gap = 0;
    // A band joins the band above only when all its runs are the same
    // (the bands of a clip); otherwise each run lengthens the same run
    // of the band above.
    bool wholeBands = false;
    // Rectangles at most, none: no limit. Past it the cells go twice as
    // wide, then twice as tall, and so on, each cell taking in what the
    // finer rectangles hold, so that the rectangles stay close about
    // what changed.
    std::size_t most = 0;
};

class Damage {
public:
    // The grain the painting marks: small enough to follow the thin
    // strokes of a ribbon across the surface; an eighth of a word of the
    // coverage's masks (coverage.h) across.
    static constexpr int TileWidth = 8;
    static constexpr int TileHeight = 8;
    // Tiles between two runs of a band that a clip takes along rather than
    // split the run: each box of a clip is a copy of its own.
    static constexpr int ClipGap = 2;
    // The grain of the rectangles for a window that is sent each on its
    // own (a request, a blit, a call each): large enough that a frame is a
    // few thousand rectangles at most. Whole tiles.
    static constexpr int BlockWidth = 16;
    static constexpr int BlockHeight = 16;
    // Blocks between two runs of a band that are sent along rather than
    // split the run: a rectangle more costs such a window more than they do.
    static constexpr int JoinedGap = 2;

    Damage(int width = 0, int height = 0) { resize(width, height); }

    // A raster of the new size with nothing changed.
    void resize(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }

    // Marks, in row y, the tiles of the pixels whose bits are set in a word
    // of 64 (the lowest bit the leftmost) for columns 64 * word on.
    void addBits(int word, int y, std::uint64_t bits)
    {
        // Each byte's bits folded into its lowest, and those eight gathered
        // into the top byte of the product, byte q to bit q.
        bits |= bits >> 4;
        bits |= bits >> 2;
        bits |= bits >> 1;
        const std::uint64_t tiles = ((bits & 0x0101010101010101) * 0x0102040810204080) >> 56;
        const int column = word * TilesPerWord;
        tiles_[static_cast<std::size_t>(y / TileHeight) * wordsPerBand_ + column / 64] |= tiles << (column % 64);
    }
    // Marks what holds the pixels, which must lie on the raster.
    void add(const PixelBounds& b);
    void addAll() { add({0, 0, width_, height_}); }
    // Marks what the other, of the same size, holds.
    void add(const Damage& other);
    // Marks what a band's damage holds, as wide as this one, whose first
    // row is row top here: a multiple of TileHeight, so that the band's
    // tiles are whole tiles here.
    void addBand(const Damage& band, int top);
    void clear();

    bool empty() const;
    // Whether the pixel's tile is marked.
    bool contains(int x, int y) const;
    // The smallest box holding every tile marked, on the raster.
    PixelRect bounds() const;

    // The blocks of the sender that sends each rectangle on its own.
    static constexpr RectangleCut Blocks{BlockWidth / TileWidth, BlockHeight / TileHeight, JoinedGap, false, 0};
    // The tiles as a clip takes them.
    static constexpr RectangleCut Clip{1, 1, ClipGap, true, 0};

    // The rectangles of the cut on the raster, apart, in the order of their
    // tops.
    std::vector<PixelRect> cut(const RectangleCut& how) const;

    // The blocks holding a tile marked: each band's runs of neighbouring
    // blocks, joined with the same run of the band above.
    std::vector<PixelRect> rectangles() const { return cut(Blocks); }
    // Those blocks, at most `most` of them, coarser past that.
    std::vector<PixelRect> rectanglesAtMost(std::size_t most) const;
    // Pixels of the raster in the blocks.
    long long area() const;

    // The tiles marked as a clip takes them: runs of tiles in bands; a
    // band's rectangles share their top and height; neighbouring bands of
    // the same runs are one.
    std::vector<PixelRect> bandedRectangles() const { return cut(Clip); }

private:
    static constexpr int TilesPerWord = 64 / TileWidth;
    // addBits folds a word's bits a byte a tile.
    static_assert(TileWidth == 8);
    static_assert(BlockWidth % TileWidth == 0 && BlockHeight % TileHeight == 0);

    // The cut at its own grain, however many rectangles it gives.
    std::vector<PixelRect> cutOnce(const RectangleCut& how) const;
    // The tiles of a band of cells, a bit a cell.
    void cellBits(const RectangleCut& how, int cellBand, std::vector<std::uint64_t>& bits) const;

    int width_ = 0;
    int height_ = 0;
    // Tile columns: those of whole words of pixels, so that a word's bits
    // always have their tiles.
    int columns_ = 0;
    int bands_ = 0;
    // A bit a tile, the lowest the leftmost; each band in whole words.
    int wordsPerBand_ = 0;
    std::vector<std::uint64_t> tiles_;
};

} // namespace arms
