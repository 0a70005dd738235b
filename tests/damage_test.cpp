// The record of what changed on a raster: tiles marked, and the rectangles
// they are sent as, in blocks or in a clip's bands.

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "canvas/damage.h"
#include "tests/case_name.h"

namespace arms {
namespace {

constexpr int TW = Damage::TileWidth;
constexpr int TH = Damage::TileHeight;
constexpr int BW = Damage::BlockWidth;
constexpr int BH = Damage::BlockHeight;

struct DamageCase {
    std::string what;
    int width, height;
    std::vector<PixelBounds> marked;
    bool banded; // the clip's rectangles, else the blocks'
    std::vector<PixelRect> expected;
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.what; }

class DamageRectangles : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamageRectangles, AreWhatIsMarkedJoined)
{
    const DamageCase& c = GetParam();
    Damage damage(c.width, c.height);
    for (const PixelBounds& b : c.marked)
        damage.add(b);
    EXPECT_EQ(c.banded ? damage.bandedRectangles() : damage.rectangles(), c.expected);
}

// A pixel in the middle of column c, band b, of cells w x h.
PixelBounds inCell(int w, int h, int c, int b) { return {c * w + w / 2, b * h + h / 2, c * w + w / 2 + 1, b * h + h / 2 + 1}; }
PixelBounds inTile(int c, int b) { return inCell(TW, TH, c, b); }
PixelBounds inBlock(int c, int b) { return inCell(BW, BH, c, b); }
// Columns c .. c + n - 1 of bands b .. b + m - 1.
PixelRect tiles(int c, int b, int n, int m) { return {c * TW, b * TH, n * TW, m * TH}; }
PixelRect blocks(int c, int b, int n, int m) { return {c * BW, b * BH, n * BW, m * BH}; }


constexpr int Gap = Damage::JoinedGap;
constexpr int ClipGap = Damage::ClipGap;

INSTANTIATE_TEST_SUITE_P(
    Blocks, DamageRectangles,
    ::testing::Values(
        DamageCase{"nothing", 20 * BW, 10 * BH, {}, false, {}},
        DamageCase{"one pixel", 20 * BW, 10 * BH, {inBlock(1, 1)}, false, {blocks(1, 1, 1, 1)}},
        // The last column and band are cut at the raster's edge.
        DamageCase{"the corner", 20 * BW - 5, 10 * BH - 3, {{20 * BW - 6, 10 * BH - 4, 20 * BW - 5, 10 * BH - 3}}, false,
                   {{19 * BW, 9 * BH, BW - 5, BH - 3}}},
        DamageCase{"a run across", 20 * BW, 10 * BH, {{BW + 1, 0, 4 * BW - 1, 1}}, false, {blocks(1, 0, 3, 1)}},
        DamageCase{"two runs in a band", 20 * BW, 10 * BH, {inBlock(0, 0), inBlock(Gap + 2, 0)}, false,
                   {blocks(0, 0, 1, 1), blocks(Gap + 2, 0, 1, 1)}},
        // A gap of a few blocks is sent along.
        DamageCase{"a small gap", 20 * BW, 10 * BH, {inBlock(0, 0), inBlock(Gap + 1, 0)}, false,
                   {blocks(0, 0, Gap + 2, 1)}},
        DamageCase{"the same run down", 20 * BW, 10 * BH, {inBlock(1, 0), inBlock(1, 1), inBlock(1, 2)}, false,
                   {blocks(1, 0, 1, 3)}},
        // A diagonal: one block a band, never a box around it.
        DamageCase{"a diagonal", 20 * BW, 10 * BH, {inBlock(0, 0), inBlock(4, 1), inBlock(8, 2), inBlock(12, 3)}, false,
                   {blocks(0, 0, 1, 1), blocks(4, 1, 1, 1), blocks(8, 2, 1, 1), blocks(12, 3, 1, 1)}},
        // A wider run below a narrower one starts a rectangle of its own.
        DamageCase{"a step", 20 * BW, 10 * BH, {inBlock(0, 0), inBlock(0, 1), inBlock(1, 1)}, false,
                   {blocks(0, 0, 1, 1), blocks(0, 1, 2, 1)}},
        DamageCase{"a gap between bands", 20 * BW, 10 * BH, {inBlock(0, 0), inBlock(0, 2)}, false,
                   {blocks(0, 0, 1, 1), blocks(0, 2, 1, 1)}}),
    CaseName<DamageCase>);

INSTANTIATE_TEST_SUITE_P(
    Clip, DamageRectangles,
    ::testing::Values(
        DamageCase{"nothing", 40 * TW, 20 * TH, {}, true, {}},
        DamageCase{"one pixel", 40 * TW, 20 * TH, {inTile(3, 2)}, true, {tiles(3, 2, 1, 1)}},
        DamageCase{"the corner", 40 * TW - 5, 20 * TH - 3, {{40 * TW - 6, 20 * TH - 4, 40 * TW - 5, 20 * TH - 3}}, true,
                   {{39 * TW, 19 * TH, TW - 5, TH - 3}}},
        DamageCase{"a small gap", 40 * TW, 20 * TH, {inTile(0, 0), inTile(ClipGap + 1, 0)}, true,
                   {tiles(0, 0, ClipGap + 2, 1)}},
        DamageCase{"two runs in a band", 40 * TW, 20 * TH, {inTile(0, 0), inTile(ClipGap + 2, 0)}, true,
                   {tiles(0, 0, 1, 1), tiles(ClipGap + 2, 0, 1, 1)}},
        // Bands of the same runs are one band, whatever lies beside them.
        DamageCase{"a box", 40 * TW, 20 * TH, {{TW, TH, 4 * TW, 4 * TH}, {20 * TW, 3 * TH, 21 * TW, 3 * TH + 1}}, true,
                   {tiles(1, 1, 3, 2), tiles(1, 3, 3, 1), tiles(20, 3, 1, 1)}},
        // Two runs that end level with each other are still in bands.
        DamageCase{"side by side", 40 * TW, 20 * TH, {{0, 0, TW, 3 * TH}, {10 * TW, TH, 11 * TW, 2 * TH}}, true,
                   {tiles(0, 0, 1, 1), tiles(0, 1, 1, 1), tiles(10, 1, 1, 1), tiles(0, 2, 1, 1)}},
        DamageCase{"a gap between bands", 40 * TW, 20 * TH, {inTile(0, 0), inTile(0, 2)}, true,
                   {tiles(0, 0, 1, 1), tiles(0, 2, 1, 1)}}),
    CaseName<DamageCase>);

// Whether the block of the pixel holds a tile marked.
bool blockMarked(const Damage& damage, int x, int y)
{
    for (int ty = y / BH * BH; ty < (y / BH + 1) * BH; ty += TH)
        for (int tx = x / BW * BW; tx < (x / BW + 1) * BW; tx += TW)
            if (damage.contains(tx, ty))
                return true;
    return false;
}

bool tileMarked(const Damage& damage, int x, int y) { return damage.contains(x, y); }

// How a list of rectangles is to hold what is marked: in cells of width
// and height, gaps of up to gap cells between two marked ones of a band
// taken along.
struct Grain {
    const char* what;
    std::vector<PixelRect> (Damage::*rectangles)() const;
    int width, height, gap;
    bool (*marked)(const Damage&, int x, int y);
};

// Whether the cell of the pixel lies in a gap of at most grain.gap cells
// between two marked ones of its band.
bool inJoinedGap(const Damage& damage, const Grain& grain, int x, int y)
{
    const auto markedWithin = [&](int step) {
        for (int n = 1; n <= grain.gap + 1; ++n) {
            const int cell = x / grain.width + step * n;
            if (cell < 0 || cell * grain.width >= damage.width())
                return false;
            if (grain.marked(damage, cell * grain.width, y))
                return true;
        }
        return false;
    };
    return markedWithin(-1) && markedWithin(1);
}

// Whether the rectangles are in bands, as a clip takes them: top to bottom,
// each band's of one top and height, left to right, apart; neighbouring
// bands of the same runs joined.
::testing::AssertionResult inBands(const std::vector<PixelRect>& rects)
{
    std::size_t bandFrom = 0;
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const PixelRect& r = rects[i];
        const PixelRect& first = rects[bandFrom];
        if (r.y == first.y) {
            if (r.height != first.height)
                return ::testing::AssertionFailure() << "rectangle " << i << ": another height in its band";
            if (i > bandFrom && r.x <= rects[i - 1].x + rects[i - 1].width)
                return ::testing::AssertionFailure() << "rectangle " << i << ": not apart from the one left of it";
            continue;
        }
        if (r.y < first.y + first.height)
            return ::testing::AssertionFailure() << "rectangle " << i << ": overlaps the band above";
        std::size_t end = i;
        while (end < rects.size() && rects[end].y == r.y)
            ++end;
        const bool sameRuns = end - i == i - bandFrom && std::equal(rects.begin() + static_cast<std::ptrdiff_t>(i),
                                                                    rects.begin() + static_cast<std::ptrdiff_t>(end),
                                                                    rects.begin() + static_cast<std::ptrdiff_t>(bandFrom),
                                                                    [](const PixelRect& a, const PixelRect& b) {
                                                                        return a.x == b.x && a.width == b.width;
                                                                    });
        if (r.y == first.y + first.height && sameRuns)
            return ::testing::AssertionFailure() << "rectangle " << i << ": the band above has the same runs";
        bandFrom = i;
    }
    return ::testing::AssertionSuccess();
}

TEST(Damage, RectanglesHoldEverythingMarkedOnceAndGapsBetweenOnly)
{
    const Grain grains[] = {
        {"blocks", &Damage::rectangles, BW, BH, Gap, blockMarked},
        {"clip", &Damage::bandedRectangles, TW, TH, ClipGap, tileMarked},
    };
    std::mt19937 random(14);
    for (int round = 0; round < 50; ++round) {
        const int width = 1 + static_cast<int>(random() % 400);
        const int height = 1 + static_cast<int>(random() % 200);
        Damage damage(width, height);
        for (int n = static_cast<int>(random() % 30); n > 0; --n) {
            const int x = static_cast<int>(random() % width);
            const int y = static_cast<int>(random() % height);
            // Lines, and boxes, some of whose bands have the same runs.
            const int rows = n % 3 ? 1 : 1 + static_cast<int>(random() % (height - y));
            damage.add({x, y, x + 1 + static_cast<int>(random() % (width - x)), y + rows});
        }
        ASSERT_TRUE(inBands(damage.bandedRectangles())) << "round " << round;
        for (const Grain& grain : grains) {
            std::vector<int> times(static_cast<std::size_t>(width) * height, 0);
            long long area = 0;
            PixelBounds box;
            for (const PixelRect& r : (damage.*grain.rectangles)()) {
                ASSERT_FALSE(r.empty());
                ASSERT_GE(r.x, 0);
                ASSERT_GE(r.y, 0);
                ASSERT_LE(r.x + r.width, width);
                ASSERT_LE(r.y + r.height, height);
                area += static_cast<long long>(r.width) * r.height;
                box.add({r.x, r.y, r.x + r.width, r.y + r.height});
                for (int y = r.y; y < r.y + r.height; ++y)
                    for (int x = r.x; x < r.x + r.width; ++x)
                        ++times[static_cast<std::size_t>(y) * width + x];
            }
            if (grain.rectangles == &Damage::rectangles) {
                EXPECT_EQ(damage.area(), area);
                EXPECT_EQ(damage.bounds(), (PixelRect{box.left, box.top, box.right - box.left, box.bottom - box.top}));
            }
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    const int sent = times[static_cast<std::size_t>(y) * width + x];
                    const auto where = [&] {
                        return ::testing::Message() << grain.what << ", round " << round << ", pixel " << x << "," << y;
                    };
                    ASSERT_LE(sent, 1) << where() << " sent twice";
                    if (grain.marked(damage, x, y)) {
                        ASSERT_EQ(sent, 1) << where() << " left out";
                    } else if (sent) {
                        ASSERT_TRUE(inJoinedGap(damage, grain, x, y)) << where();
                    }
                }
        }
    }
}

TEST(Damage, MarksTheTilesOfAWordsBits)
{
    Damage damage(300, 100);
    // In row 50, bit 0 of the second word and the bit ClipGap tiles past the
    // next tile: columns 64 and 64 + (ClipGap + 1) * TW.
    damage.addBits(1, 50, (std::uint64_t{1} << ((ClipGap + 1) * TW)) | 1);
    EXPECT_TRUE(damage.contains(64, 50));
    EXPECT_TRUE(damage.contains(64 + (ClipGap + 1) * TW, 50));
    EXPECT_FALSE(damage.contains(64 + TW, 50));
    EXPECT_FALSE(damage.contains(64, 50 / TH * TH + TH));
    // The tiles between are sent along.
    EXPECT_EQ(damage.bandedRectangles(), (std::vector<PixelRect>{{64, 50 / TH * TH, (ClipGap + 2) * TW, TH}}));
}

TEST(Damage, MarksATileExactlyWhenABitOfItIsSet)
{
    std::mt19937_64 random(14);
    for (int round = 0; round < 200; ++round) {
        // A single bit, then sparse and dense words.
        const std::uint64_t bits = round < 64 ? std::uint64_t{1} << round
                                              : (round % 2 ? random() & random() & random() : random());
        Damage damage(3 * 64, 2 * TH);
        damage.addBits(1, TH, bits);
        for (int x = 0; x < damage.width(); ++x) {
            bool set = false;
            for (int b = x / TW * TW; b < x / TW * TW + TW; ++b)
                set = set || (b >= 64 && b < 128 && ((bits >> (b - 64)) & 1));
            ASSERT_EQ(damage.contains(x, TH), set) << "bits " << std::hex << bits << ", column " << std::dec << x;
            ASSERT_FALSE(damage.contains(x, 0)) << "column " << x << " marked in the band above";
        }
    }
}

TEST(Damage, AddingAnotherJoinsTheirTiles)
{
    Damage a(300, 100);
    Damage b(300, 100);
    a.add({0, 0, 1, 1});
    b.add({250, 90, 251, 91});
    a.add(b);
    EXPECT_TRUE(a.contains(TW - 1, TH - 1));
    EXPECT_TRUE(a.contains(250 / TW * TW, 90 / TH * TH));
    EXPECT_FALSE(a.contains(100, 50));
    a.clear();
    EXPECT_TRUE(a.empty());
    EXPECT_EQ(a.area(), 0);
}

} // namespace
} // namespace arms
