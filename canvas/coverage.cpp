#include "canvas/coverage.h"

#include <algorithm>
#include <stdexcept>

namespace arms {

namespace {

using Word = Coverage::Word;
constexpr int WordBits = Coverage::WordBits;
constexpr int WordShift = 6;
static_assert(WordBits == 1 << WordShift);

// Calls fill(start, end) for each run of set bits of the word, bits start ..
// end - 1: adding the lowest set bit carries through its run and stops just
// past the run's end.
template <class Fill>
[[gnu::always_inline]] inline void forEachRun(Word bits, Fill fill)
{
    while (bits != 0) {
        const int start = __builtin_ctzll(bits);
        const Word past = bits + (bits & -bits);
        const int end = past != 0 ? __builtin_ctzll(past) : WordBits;
        fill(start, end);
        bits &= past;
    }
}

// Fills the fresh pixels of one word's 64, from base on; mask is every bit
// of the run being painted, so fresh == mask means one contiguous fill.
[[gnu::always_inline]] inline int fillFresh(Pixel* base, Word fresh, Word mask, Pixel colour)
{
    if (fresh == mask) {
        const int start = __builtin_ctzll(mask);
        const int end = WordBits - __builtin_clzll(mask);
        FillPixels(base + start, end - start, colour);
        return end - start;
    }
    int written = 0;
    forEachRun(fresh, [&](int start, int end) {
        FillPixels(base + start, end - start, colour);
        written += end - start;
    });
    return written;
}

// Paints the pixels from .. to - 1 of a row that its covered words do not
// hold yet, and sets them; cells holds a bit for each of the row's words'
// cells, set for each word it paints in. Returns how many it wrote. A run the batch has painted
// already, the usual case where operations pile up, costs a load and a
// test per word.
[[gnu::always_inline]] inline int paintRow(Word* covered, Word* cells, Pixel* row, int from, int to, Pixel colour)
{
    // from and to are not negative: shifts and masks, not signed division.
    const int firstWord = from >> WordShift;
    const int lastWord = (to - 1) >> WordShift;
    const Word head = ~Word{0} << (from & (WordBits - 1));
    const Word tail = ~Word{0} >> (WordBits - 1 - ((to - 1) & (WordBits - 1)));
    if (firstWord == lastWord) {
        const Word mask = head & tail;
        Word& word = covered[firstWord];
        const Word fresh = mask & ~word;
        if (fresh == 0)
            return 0;
        word |= fresh;
        cells[firstWord >> WordShift] |= Word{1} << (firstWord & (WordBits - 1));
        return fillFresh(row + firstWord * WordBits, fresh, mask, colour);
    }
    int written = 0;
    for (int k = firstWord; k <= lastWord; ++k) {
        const Word mask = (k == firstWord ? head : ~Word{0}) & (k == lastWord ? tail : ~Word{0});
        Word& word = covered[k];
        const Word fresh = mask & ~word;
        if (fresh == 0)
            continue;
        word |= fresh;
        cells[k >> WordShift] |= Word{1} << (k & (WordBits - 1));
        written += fillFresh(row + k * WordBits, fresh, mask, colour);
    }
    return written;
}

// Whether the batch has yet to paint some pixel from .. to - 1 of the row.
[[gnu::always_inline]] inline bool anyFresh(const Word* covered, int from, int to)
{
    const int firstWord = from >> WordShift;
    const int lastWord = (to - 1) >> WordShift;
    const Word head = ~Word{0} << (from & (WordBits - 1));
    const Word tail = ~Word{0} >> (WordBits - 1 - ((to - 1) & (WordBits - 1)));
    if (firstWord == lastWord)
        return (head & tail & ~covered[firstWord]) != 0;
    if ((head & ~covered[firstWord]) != 0 || (tail & ~covered[lastWord]) != 0)
        return true;
    for (int k = firstWord + 1; k < lastWord; ++k)
        if (covered[k] != ~Word{0})
            return true;
    return false;
}

// The bits of word w that lie within bits first .. last.
Word maskWithin(int w, int first, int last)
{
    Word mask = ~Word{0};
    if (w == first >> WordShift)
        mask &= ~Word{0} << (first & (WordBits - 1));
    if (w == last >> WordShift)
        mask &= ~Word{0} >> (WordBits - 1 - (last & (WordBits - 1)));
    return mask;
}

// Whether bits first .. last of the words are all set.
bool allSet(const Word* bits, int first, int last)
{
    for (int w = first >> WordShift; w <= last >> WordShift; ++w) {
        const Word mask = maskWithin(w, first, last);
        if ((bits[w] & mask) != mask)
            return false;
    }
    return true;
}

// Sets bits first .. last of the words.
void setBits(Word* bits, int first, int last)
{
    for (int w = first >> WordShift; w <= last >> WordShift; ++w)
        bits[w] |= maskWithin(w, first, last);
}

// Calls visit(band, k) for each cell whose bit is set, band by band, and
// clears the bits; a band's bits are bandWords words, the cell of word
// column k its bit k.
template <class Visit>
void takeEachCell(std::vector<Word>& bits, int bandWords, Visit visit)
{
    for (std::size_t w = 0; w < bits.size(); ++w) {
        const int band = static_cast<int>(w / bandWords);
        const int firstColumn = static_cast<int>(w % bandWords) * WordBits;
        for (Word word = bits[w]; word != 0; word &= word - 1)
            visit(band, firstColumn + __builtin_ctzll(word));
        bits[w] = 0;
    }
}

struct MaskedRows {
    Word* covered;
    int wordsPerRow;
    Word* paintedCells; // a bit a cell
    int bandWords;      // words of paintedCells a band of cells
    Pixel* pixels;
    int stride;
};

ARMS_WIDE_VECTORS Writes paintRowsBehind(const MaskedRows& m, const RunList& runs, Pixel colour)
{
    // The runs of a list lie on as many rows, often far apart in memory:
    // asking for all their lines first lets the misses overlap. The pixels
    // are asked for only where the coverage leaves something to paint:
    // where strokes pile up most runs are covered already, and their pixel
    // lines would only crowd out the ones needed.
    for (int k = 0; k < runs.count; ++k) {
        if (runs.from[k] >= runs.to[k])
            continue;
        const std::size_t y = static_cast<std::size_t>(runs.row[k]);
        __builtin_prefetch(m.covered + y * m.wordsPerRow + (runs.from[k] >> WordShift), 1);
    }
    bool fresh[RunList::Capacity];
    for (int k = 0; k < runs.count; ++k) {
        const int from = runs.from[k];
        const int to = runs.to[k];
        const std::size_t y = static_cast<std::size_t>(runs.row[k]);
        fresh[k] = from < to && anyFresh(m.covered + y * m.wordsPerRow, from, to);
        if (fresh[k]) {
            __builtin_prefetch(m.pixels + y * m.stride + from, 1);
            __builtin_prefetch(m.pixels + y * m.stride + to - 1, 1);
        }
    }
    // A run with a fresh pixel writes it. Rows are not negative: a shift
    // finds the band of cells.
    constexpr int BandShift = 3;
    static_assert(Coverage::CellRows == 1 << BandShift);
    Writes written;
    for (int k = 0; k < runs.count; ++k) {
        if (!fresh[k])
            continue;
        const int from = runs.from[k];
        const int to = runs.to[k];
        const std::size_t y = static_cast<std::size_t>(runs.row[k]);
        written += {paintRow(m.covered + y * m.wordsPerRow, m.paintedCells + (y >> BandShift) * m.bandWords,
                             m.pixels + y * m.stride, from, to, colour),
                    1};
    }
    return written;
}

} // namespace

Coverage::Coverage(int width, int height) : width_(0), height_(0), wordsPerRow_(0), bands_(0), bandWords_(0)
{
    resize(width, height);
}

void Coverage::resize(int width, int height)
{
    if (width < 0 || height < 0)
        throw std::invalid_argument("coverage size must not be negative");
    const int keptWidth = std::min(width, width_);
    const int keptHeight = std::min(height, height_);
    width_ = width;
    height_ = height;
    wordsPerRow_ = (width + WordBits - 1) / WordBits;
    bands_ = (height + CellRows - 1) / CellRows;
    bandWords_ = (wordsPerRow_ + WordBits - 1) / WordBits;
    // Whole bands of cells: the rows of the last past the raster stay 0.
    const std::size_t words = static_cast<std::size_t>(wordsPerRow_) * bands_ * CellRows;
    const std::size_t cellWords = static_cast<std::size_t>(bandWords_) * bands_;
    covered_.assign(words, Word{0});
    drawn_.assign(words, Word{0});
    paintedCells_.assign(cellWords, Word{0});
    drawnCells_.assign(cellWords, Word{0});
    wholeCells_.assign(cellWords, Word{0});
    // The raster keeps its picture where old and new sizes overlap.
    mayBeDrawn(keptWidth, keptHeight);
}

void Coverage::mayBeDrawn(int width, int rows)
{
    width = std::min(width, width_);
    rows = std::min(rows, height_);
    if (width <= 0 || rows <= 0)
        return;
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < width; x += WordBits) {
            const int bits = std::min(WordBits, width - x);
            drawn_[static_cast<std::size_t>(y) * wordsPerRow_ + x / WordBits] |=
                bits == WordBits ? ~Word{0} : (Word{1} << bits) - 1;
        }
        if (y % CellRows == 0)
            setBits(bandBits(drawnCells_, y), 0, (width - 1) / WordBits);
    }
}

Writes Coverage::paintRuns(Pixel* pixels, int stride, const RunList& runs, Pixel colour)
{
    const MaskedRows rows{covered_.data(), wordsPerRow_, paintedCells_.data(), bandWords_, pixels, stride};
    return paintRowsBehind(rows, runs, colour);
}

bool Coverage::covers(const PixelBounds& box)
{
    if (box.empty())
        return true;
    const int firstWord = box.left / WordBits;
    const int lastWord = (box.right - 1) / WordBits;
    const Word head = ~Word{0} << (box.left % WordBits);
    const Word tail = ~Word{0} >> (WordBits - 1 - (box.right - 1) % WordBits);
    for (int top = box.top; top < box.bottom;) {
        const int bandTop = top / CellRows * CellRows;
        const int bandBottom = std::min(bandTop + CellRows, height_);
        const int bottom = std::min(bandBottom, box.bottom);
        Word* whole = bandBits(wholeCells_, top);
        if (allSet(whole, firstWord, lastWord)) {
            top = bottom;
            continue;
        }
        // The box holds the band's every row: a cell it finds all ones in
        // them is painted whole.
        const bool allRows = top == bandTop && bottom == bandBottom;
        for (int k = firstWord; k <= lastWord; ++k) {
            if ((whole[k >> WordShift] >> (k & (WordBits - 1))) & 1)
                continue;
            const Word mask = (k == firstWord ? head : ~Word{0}) & (k == lastWord ? tail : ~Word{0});
            const Word* cell = cellOf(covered_, bandTop, k);
            Word all = ~Word{0};
            for (int y = top; y < bottom; ++y)
                all &= cell[(y - bandTop) * wordsPerRow_];
            if ((all & mask) != mask)
                return false;
            if (allRows && all == ~Word{0})
                whole[k >> WordShift] |= Word{1} << (k & (WordBits - 1));
        }
        top = bottom;
    }
    return true;
}

// Blackens what was drawn and is not covered now; nothing is drawn after.
void Coverage::blacken(Raster& raster, Damage& changed)
{
    takeEachCell(drawnCells_, bandWords_, [&](int band, int k) {
        const int top = band * CellRows;
        Word* drawn = cellOf(drawn_, top, k);
        const Word* covered = cellOf(covered_, top, k);
        Word tiles = 0;
        for (int r = 0; r < CellRows; ++r) {
            const Word gone = drawn[r * wordsPerRow_] & ~covered[r * wordsPerRow_];
            forEachRun(gone, [&](int start, int end) {
                raster.fillSpan(top + r, k * WordBits + start, k * WordBits + end, 0);
            });
            tiles |= gone;
            drawn[r * wordsPerRow_] = 0;
        }
        if (tiles != 0)
            changed.addBits(k, top, tiles);
    });
}

void Coverage::finish(Raster& raster, bool onBlack, Damage& changed)
{
    // What was drawn before is gone except where this batch painted.
    if (onBlack)
        blacken(raster, changed);

    // What this batch painted is drawn from now on; a cell's rows are a
    // tile's, so its painted bits mark the tiles once a cell.
    std::fill(wholeCells_.begin(), wholeCells_.end(), Word{0});
    takeEachCell(paintedCells_, bandWords_, [&](int band, int k) {
        const int top = band * CellRows;
        Word* covered = cellOf(covered_, top, k);
        Word* drawn = cellOf(drawn_, top, k);
        Word tiles = 0;
        for (int r = 0; r < CellRows; ++r) {
            tiles |= covered[r * wordsPerRow_];
            drawn[r * wordsPerRow_] |= covered[r * wordsPerRow_];
            covered[r * wordsPerRow_] = 0;
        }
        changed.addBits(k, top, tiles);
        bandBits(drawnCells_, top)[k >> WordShift] |= Word{1} << (k & (WordBits - 1));
    });
}

} // namespace arms
