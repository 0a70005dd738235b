#include "canvas/coverage.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace arms {

namespace {

using Word = Coverage::Word;
constexpr int WordBits = Coverage::WordBits;
constexpr int WordShift = 6;
// How many rows ahead covers() asks for the masks of the box.
constexpr int CoversAhead = 8;
static_assert(WordBits == 1 << WordShift);

// Whether bits first .. last of the words are all set.
bool allSet(const Word* bits, int first, int last)
{
    for (int w = first >> WordShift; w <= last >> WordShift; ++w) {
        Word mask = ~Word{0};
        if (w == first >> WordShift)
            mask &= ~Word{0} << (first & (WordBits - 1));
        if (w == last >> WordShift)
            mask &= ~Word{0} >> (WordBits - 1 - (last & (WordBits - 1)));
        if ((bits[w] & mask) != mask)
            return false;
    }
    return true;
}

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
// hold yet, and sets them. Returns how many it wrote. A run the batch has
// painted already, the usual case where operations pile up, costs a load
// and a test per word.
[[gnu::always_inline]] inline int paintRow(Word* covered, Pixel* row, int from, int to, Pixel colour)
{
    // from and to are not negative: shifts and masks, not signed division.
    const int firstWord = from >> WordShift;
    const int lastWord = (to - 1) >> WordShift;
    const Word head = ~Word{0} << (from & (WordBits - 1));
    const Word tail = ~Word{0} >> (WordBits - 1 - ((to - 1) & (WordBits - 1)));
    if (firstWord == lastWord) {
        const Word mask = head & tail;
        const Word fresh = mask & ~covered[firstWord];
        if (fresh == 0)
            return 0;
        covered[firstWord] |= fresh;
        return fillFresh(row + firstWord * WordBits, fresh, mask, colour);
    }
    int written = 0;
    for (int k = firstWord; k <= lastWord; ++k) {
        const Word mask = (k == firstWord ? head : ~Word{0}) & (k == lastWord ? tail : ~Word{0});
        const Word fresh = mask & ~covered[k];
        if (fresh == 0)
            continue;
        covered[k] |= fresh;
        written += fillFresh(row + k * WordBits, fresh, mask, colour);
    }
    return written;
}

struct MaskedRows {
    Word* covered;
    int wordsPerRow;
    Pixel* pixels;
    int stride;
    int* rowFrom;
    int* rowTo;
    int top;
    int bottom;
};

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

ARMS_WIDE_VECTORS long long paintRowsBehind(MaskedRows& m, const RunList& runs, Pixel colour)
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
    long long written = 0;
    for (int k = 0; k < runs.count; ++k) {
        if (!fresh[k])
            continue;
        const int from = runs.from[k];
        const int to = runs.to[k];
        const int y = runs.row[k];
        written += paintRow(m.covered + static_cast<std::size_t>(y) * m.wordsPerRow,
                            m.pixels + static_cast<std::size_t>(y) * m.stride, from, to, colour);
        m.rowFrom[y] = std::min(m.rowFrom[y], from);
        m.rowTo[y] = std::max(m.rowTo[y], to);
        m.top = std::min(m.top, y);
        m.bottom = std::max(m.bottom, y + 1);
    }
    return written;
}

} // namespace

void Coverage::RowExtents::reset(int height, int width)
{
    from.assign(height, width);
    to.assign(height, 0);
    top = height;
    bottom = 0;
}

Coverage::Coverage(int width, int height) : width_(0), height_(0), wordsPerRow_(0), summaryWords_(0)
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
    summaryWords_ = (wordsPerRow_ + WordBits - 1) / WordBits;
    const std::size_t words = static_cast<std::size_t>(wordsPerRow_) * height;
    const std::size_t blocks = static_cast<std::size_t>(height + BlockRows - 1) / BlockRows;
    covered_.assign(words, Word{0});
    wholeBlocks_.assign(blocks * summaryWords_, Word{0});
    bandBits_.assign(wordsPerRow_, Word{0});
    drawn_.assign(words, Word{0});
    coveredRows_.reset(height, width);
    drawnRows_.reset(height, width);
    // The raster keeps its picture where old and new sizes overlap; count
    // all of that as drawn.
    if (keptWidth == 0 || keptHeight == 0)
        return;
    for (int y = 0; y < keptHeight; ++y) {
        Word* row = drawnRow(y);
        for (int x = 0; x < keptWidth; x += WordBits) {
            const int bits = std::min(WordBits, keptWidth - x);
            row[x / WordBits] = bits == WordBits ? ~Word{0} : (Word{1} << bits) - 1;
        }
        drawnRows_.from[y] = 0;
        drawnRows_.to[y] = keptWidth;
    }
    drawnRows_.top = 0;
    drawnRows_.bottom = keptHeight;
}

long long Coverage::paintRuns(Pixel* pixels, int stride, const RunList& runs, Pixel colour)
{
    MaskedRows rows{covered_.data(),        wordsPerRow_,        pixels,           stride,
                    coveredRows_.from.data(), coveredRows_.to.data(), coveredRows_.top, coveredRows_.bottom};
    const long long written = paintRowsBehind(rows, runs, colour);
    coveredRows_.top = rows.top;
    coveredRows_.bottom = rows.bottom;
    return written;
}

bool Coverage::covers(const PixelBounds& box)
{
    if (box.empty())
        return true;
    const int firstWord = box.left / WordBits;
    const int lastWord = (box.right - 1) / WordBits;
    const Word head = ~Word{0} << (box.left % WordBits);
    const Word tail = ~Word{0} >> (WordBits - 1 - (box.right - 1) % WordBits);
    const Word firstMask = firstWord == lastWord ? head & tail : head;
    const Word lastMask = firstWord == lastWord ? head & tail : tail;
    for (int top = box.top; top < box.bottom;) {
        const int blockTop = top / BlockRows * BlockRows;
        const int blockBottom = std::min(blockTop + BlockRows, height_);
        const int bottom = std::min(blockBottom, box.bottom);
        Word* whole = wholeBlocks(top);
        if (allSet(whole, firstWord, lastWord)) {
            top = bottom;
            continue;
        }
        // The box's end words, over the rows: where they are all ones in
        // every row of the block, the block remembers it.
        Word firstAll = ~Word{0};
        Word lastAll = ~Word{0};
        for (int y = top; y < bottom; ++y) {
            const Word* row = covered_.data() + static_cast<std::size_t>(y) * wordsPerRow_;
            // The rows lie a row of masks apart, each a line of its own:
            // asked for a few rows ahead, their misses overlap.
            if (y + CoversAhead < box.bottom)
                __builtin_prefetch(row + CoversAhead * wordsPerRow_ + firstWord);
            if ((row[firstWord] & firstMask) != firstMask || (row[lastWord] & lastMask) != lastMask)
                return false;
            for (int k = firstWord + 1; k < lastWord; ++k)
                if (row[k] != ~Word{0})
                    return false;
            firstAll &= row[firstWord];
            lastAll &= row[lastWord];
        }
        if (top == blockTop && bottom == blockBottom) {
            // The words between were all ones in every row, or it returned.
            for (int k = firstWord + 1; k < lastWord; ++k)
                whole[k >> WordShift] |= Word{1} << (k & (WordBits - 1));
            if (firstAll == ~Word{0})
                whole[firstWord >> WordShift] |= Word{1} << (firstWord & (WordBits - 1));
            if (lastAll == ~Word{0})
                whole[lastWord >> WordShift] |= Word{1} << (lastWord & (WordBits - 1));
        }
        top = bottom;
    }
    return true;
}

// The bits of a band of tile rows, gathered over its rows, for marking
// their tiles once a band.
class Coverage::BandBits {
public:
    // bits: a row's worth of words, all 0; flush leaves them so.
    explicit BandBits(std::vector<Word>& bits) : bits_(&bits) {}

    // Row y is next: the band before, if y lies past it, is marked.
    void moveTo(int y, Damage& changed)
    {
        if (y / Damage::TileHeight != band_)
            flush(changed);
        band_ = y / Damage::TileHeight;
    }

    // Of the row's words fromWord .. toWord - 1, each its bits(k).
    template <class Bits>
    void add(int fromWord, int toWord, Bits bits)
    {
        Word* gathered = bits_->data();
        for (int k = fromWord; k < toWord; ++k)
            gathered[k] |= bits(k);
        from_ = std::min(from_, fromWord);
        to_ = std::max(to_, toWord);
    }

    void flush(Damage& changed)
    {
        Word* bits = bits_->data();
        for (int k = from_; k < to_; ++k) {
            if (bits[k] != 0)
                changed.addBits(k, band_ * Damage::TileHeight, bits[k]);
            bits[k] = 0;
        }
        from_ = std::numeric_limits<int>::max();
        to_ = 0;
    }

private:
    std::vector<Word>* bits_;
    int band_ = -1;
    int from_ = std::numeric_limits<int>::max();
    int to_ = 0;
};

// Blackens what was drawn in row y and is not covered now.
void Coverage::blacken(Raster& raster, int y, BandBits& band)
{
    const int from = drawnRows_.from[y];
    const int to = drawnRows_.to[y];
    if (from >= to)
        return;
    const Word* drawn = drawnRow(y);
    const Word* covered = coveredRow(y);
    band.add(from / WordBits, (to - 1) / WordBits + 1, [&](int k) {
        const Word gone = drawn[k] & ~covered[k];
        forEachRun(gone, [&](int start, int end) { raster.fillSpan(y, k * WordBits + start, k * WordBits + end, 0); });
        return gone;
    });
}

void Coverage::finish(Raster& raster, bool onBlack, Damage& changed)
{
    if (onBlack) {
        // What was drawn before is gone except where this batch painted.
        BandBits band(bandBits_);
        for (int y = drawnRows_.top; y < drawnRows_.bottom; ++y) {
            band.moveTo(y, changed);
            blacken(raster, y, band);
            const int from = drawnRows_.from[y];
            const int to = drawnRows_.to[y];
            if (from < to)
                std::fill(drawnRow(y) + from / WordBits, drawnRow(y) + (to - 1) / WordBits + 1, Word{0});
            drawnRows_.from[y] = width_;
            drawnRows_.to[y] = 0;
        }
        band.flush(changed);
        drawnRows_.top = height_;
        drawnRows_.bottom = 0;
    }

    // What this batch painted is drawn from now on. A band of tile rows
    // shares its tiles: its rows' words are gathered first and marked once.
    BandBits band(bandBits_);
    for (int y = coveredRows_.top; y < coveredRows_.bottom; ++y) {
        const int from = coveredRows_.from[y];
        const int to = coveredRows_.to[y];
        if (from >= to)
            continue;
        band.moveTo(y, changed);
        std::fill_n(wholeBlocks(y), summaryWords_, Word{0});
        Word* covered = coveredRow(y);
        Word* drawn = drawnRow(y);
        band.add(from / WordBits, (to - 1) / WordBits + 1, [&](int k) {
            const Word painted = covered[k];
            drawn[k] |= painted;
            covered[k] = 0;
            return painted;
        });
        drawnRows_.from[y] = std::min(drawnRows_.from[y], from);
        drawnRows_.to[y] = std::max(drawnRows_.to[y], to);
        coveredRows_.from[y] = width_;
        coveredRows_.to[y] = 0;
    }
    band.flush(changed);
    drawnRows_.top = std::min(drawnRows_.top, coveredRows_.top);
    drawnRows_.bottom = std::max(drawnRows_.bottom, coveredRows_.bottom);
    coveredRows_.top = height_;
    coveredRows_.bottom = 0;
}

} // namespace arms
