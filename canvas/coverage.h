#pragma once
// Which pixels a batch of operations has painted, for painting the batch
// front to back: the last operation first, each later one (earlier in the
// batch) only where nothing has painted yet, so every pixel is written at
// most once however often the batch's shapes overlap. It also remembers
// which pixels may be other than black, so that clearing the raster writes
// only those the new batch does not cover, never the whole surface.
//
// One bit per pixel in each of two masks; a row's words are only touched
// between the row's leftmost and rightmost painted pixel. Over the painted
// mask a summary says which words are known painted whole in every row of a
// block of rows, so that testing a box that is covered, as most of them are
// where strokes pile up, reads a bit per word and block rather than every
// row, once a box before it has read them.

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
    // painted. Returns how many it wrote.
    long long paintRuns(Pixel* pixels, int stride, const RunList& runs, Pixel colour);

    // Whether the batch has painted every pixel of the box, which must lie
    // on the raster. A shape within it has nothing left to paint. Blocks of
    // rows it finds painted whole it remembers, for the next boxes.
    bool covers(const PixelBounds& box);

    // Ends the batch painted into the raster. onBlack: the batch was drawn
    // on a cleared raster, so what earlier batches drew and this one did not
    // cover is blackened now. Marks the tiles written in changed, which is
    // of the raster's size.
    void finish(Raster& raster, bool onBlack, Damage& changed);

    // A new raster size. Whatever the raster holds may be drawn.
    void resize(int width, int height);

    // One bit per pixel, the lowest for the leftmost.
    using Word = std::uint64_t;
    static constexpr int WordBits = 64;
    // Rows a bit of the summary stands for.
    static constexpr int BlockRows = 8;

private:
    class BandBits;

    struct RowExtents {
        std::vector<int> from; // per row; the row is empty while from >= to
        std::vector<int> to;
        int top = 0;           // rows top .. bottom - 1 may be non-empty
        int bottom = 0;

        void reset(int height, int width);
    };

    Word* coveredRow(int y) { return covered_.data() + static_cast<std::size_t>(y) * wordsPerRow_; }
    Word* drawnRow(int y) { return drawn_.data() + static_cast<std::size_t>(y) * wordsPerRow_; }
    Word* wholeBlocks(int y) { return wholeBlocks_.data() + static_cast<std::size_t>(y / BlockRows) * summaryWords_; }
    void blacken(Raster& raster, int y, BandBits& band);

    int width_;
    int height_;
    int wordsPerRow_;
    int summaryWords_;          // words of wholeBlocks_ a block of rows
    std::vector<Word> covered_; // painted by the batch
    // Per block of rows, a bit per word of a row: the batch has painted
    // that word whole in every row of the block. Set where covers() finds
    // it so; painting only adds to the mask, so it holds until finish.
    std::vector<Word> wholeBlocks_;
    std::vector<Word> drawn_;   // possibly not black, before this batch
    std::vector<Word> bandBits_; // finish's gathering of a band's painted bits
    RowExtents coveredRows_;
    RowExtents drawnRows_;
};

} // namespace arms
