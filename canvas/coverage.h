#pragma once
// Which pixels a batch of operations has painted, for painting the batch
// front to back: the last operation first, each later one (earlier in the
// batch) only where nothing has painted yet, so every pixel is written at
// most once however often the batch's shapes overlap. It also remembers
// which pixels may be other than black, so that clearing the raster writes
// only those the new batch does not cover, never the whole surface.
//
// One bit per pixel in each of two masks, a row's words together; a row's
// words are only touched where the row is painted. The masks are seen in
// cells of 64 pixels across and eight rows down, a damage tile's height: a
// bit per cell says which cells the batch has painted (and which may hold
// drawn pixels), so that ending a batch visits those cells alone rather
// than every row's span between its outermost strokes; another says which
// cells the batch has painted whole, so that testing a box that is covered,
// as most of them are where strokes pile up, reads a bit per cell once a
// box before it has read the cell's words.

#include <cstdint>
#include <vector>

#include "canvas/damage.h"
#include "canvas/raster.h"

namespace arms {

class Coverage {
public:
    Coverage(int width, int height);

    // Paints, of the raster's pixels (rows stride pixels apart), the pixels
    // of the runs that the batch has not painted yet, and counts them
    // painted. Returns what it wrote.
    Writes paintRuns(Pixel* pixels, int stride, const RunList& runs, Pixel colour);

    // Whether the batch has painted every pixel of the box, which must lie
    // on the raster. A shape within it has nothing left to paint. Cells it
    // finds painted whole it remembers, for the next boxes.
    bool covers(const PixelBounds& box);

    // Ends the batch painted into the raster. onBlack: the batch was drawn
    // on a cleared raster, so what earlier batches drew and this one did not
    // cover is blackened now. Marks the tiles written in changed, which is
    // of the raster's size.
    void finish(Raster& raster, bool onBlack, Damage& changed);

    // A new raster size. Whatever the raster holds may be drawn.
    void resize(int width, int height);

    // The first rows rows' first width pixels may hold drawn pixels (what a
    // raster kept through a resize).
    void mayBeDrawn(int width, int rows);

    // One bit per pixel, the lowest for the leftmost.
    using Word = std::uint64_t;
    static constexpr int WordBits = 64;
    // Rows of a cell: a damage tile's, so that a cell's painted bits mark
    // whole tiles.
    static constexpr int CellRows = 8;
    static_assert(CellRows == Damage::TileHeight);

private:
    // The cell's first row's word, of the cell holding row y in word column
    // k, in a mask: its other rows' follow a row of words apart.
    Word* cellOf(std::vector<Word>& mask, int y, int k)
    {
        return mask.data() + static_cast<std::size_t>(y / CellRows * CellRows) * wordsPerRow_ + k;
    }
    // A bit a cell, for the band of cells holding row y.
    Word* bandBits(std::vector<Word>& bits, int y)
    {
        return bits.data() + static_cast<std::size_t>(y / CellRows) * bandWords_;
    }
    void blacken(Raster& raster, Damage& changed);

    int width_;
    int height_;
    int wordsPerRow_;
    int bands_;                      // bands of cells, CellRows rows each
    int bandWords_;                  // words of a band's bits a cell
    std::vector<Word> covered_;      // painted by the batch
    std::vector<Word> drawn_;        // possibly not black, before this batch
    std::vector<Word> paintedCells_; // the batch painted some pixel of the cell
    std::vector<Word> drawnCells_;   // the cell may hold a drawn pixel
    // The batch painted every pixel of the cell. Set where covers() finds
    // it so; painting only adds to the mask, so it holds until finish.
    std::vector<Word> wholeCells_;
};

} // namespace arms
