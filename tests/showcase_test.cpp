// The pieces behind `arms gallery` and `arms record`: the frame schedule of
// a clip, the colour conversion of Y4M clips, the shrinking of pictures and
// the layout of the contact sheet.

#include <gtest/gtest.h>

#include <stdexcept>

#include "canvas/raster_canvas.h"
#include "effects/effects.h"
#include "tools/animation.h"
#include "tools/gallery.h"
#include "tools/gallery_sheet.h"
#include "tools/record.h"
#include "tools/record_output.h"

namespace arms {
namespace {

TEST(ClipSchedule, FrameKShowsTheTicksOfItsMomentRounded)
{
    struct Case {
        long frame;
        int fps;
        long ticks;
    } const cases[] = {
        {0, 30, 0},     {1, 30, 33},  {2, 30, 67},    {3, 30, 100},  {29, 30, 967}, {30, 30, 1000},
        {1, 16, 63},    // 62.5 rounds up
        {1, 24, 42},    {3, 24, 125}, {1, 7, 143},    {1, 1, 1000},  {5, 1000, 5},
        {90000, 30, 3000000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TicksBeforeFrame(c.frame, c.fps), c.ticks) << "frame " << c.frame << " at " << c.fps;
}

TEST(ClipSchedule, FrameCountIsSecondsTimesRateRounded)
{
    EXPECT_EQ(FramesOfClip(0.2, 30), 6);
    EXPECT_EQ(FramesOfClip(10, 25), 250);
    EXPECT_EQ(FramesOfClip(0.01, 30), 0);
    EXPECT_EQ(FramesOfClip(0.05, 30), 2); // 1.5 frames
    EXPECT_EQ(FramesOfClip(1.0 / 3, 3), 1);
}

TEST(Y4mColour, Bt601StudioRange)
{
    struct Case {
        Pixel rgb;
        int y, cb, cr;
    } const cases[] = {
        {0x000000, 16, 128, 128},  {0xffffff, 235, 128, 128}, {0x808080, 126, 128, 128},
        {0xff0000, 81, 90, 240},   {0x00ff00, 145, 54, 34},   {0x0000ff, 41, 240, 110},
        {0xffff00, 210, 16, 146},  {0x00ffff, 170, 166, 16},  {0xff00ff, 106, 202, 222},
    };
    for (const Case& c : cases) {
        const YCbCr v = ToYCbCr(c.rgb);
        EXPECT_EQ(v.y, c.y) << std::hex << c.rgb;
        EXPECT_EQ(v.cb, c.cb) << std::hex << c.rgb;
        EXPECT_EQ(v.cr, c.cr) << std::hex << c.rgb;
    }
}

Raster filled(int w, int h, Pixel p)
{
    Raster r(w, h);
    r.fill(p);
    return r;
}

TEST(Resample, AFlatPictureStaysFlatAtAnySize)
{
    const Raster flat = filled(97, 61, 0x3c7fd2);
    for (const auto& [w, h] : {std::pair{97, 61}, {48, 27}, {13, 60}, {200, 5}}) {
        const Raster r = Resample(flat, w, h);
        ASSERT_EQ(r.width(), w);
        ASSERT_EQ(r.height(), h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(r.at(x, y), 0x3c7fd2u) << x << "," << y << " at " << w << "x" << h;
    }
}

TEST(Resample, HalvingAveragesEachTwoByTwoBlock)
{
    Raster r(4, 2);
    // Left block: two white, two black pixels; right block: red levels 10, 20, 30, 40.
    r.row(0)[0] = 0xffffff;
    r.row(1)[1] = 0xffffff;
    r.row(0)[2] = 0x0a0000;
    r.row(0)[3] = 0x140000;
    r.row(1)[2] = 0x1e0000;
    r.row(1)[3] = 0x280000;
    const Raster half = Resample(r, 2, 1);
    EXPECT_EQ(half.at(0, 0), 0x808080u); // 127.5 rounds up
    EXPECT_EQ(half.at(1, 0), 0x190000u); // 25
}

TEST(Resample, AFractionalFootprintWeighsByCoverage)
{
    // Three pixels onto two: the first output covers 1 + 1/2 source pixels.
    Raster r(3, 1);
    r.row(0)[0] = 0x000090;
    r.row(0)[1] = 0x000000;
    r.row(0)[2] = 0x000030;
    const Raster two = Resample(r, 2, 1);
    EXPECT_EQ(two.at(0, 0), 0x000060u); // (0x90 + 0) / 1.5
    EXPECT_EQ(two.at(1, 0), 0x000020u); // (0 + 0x30) / 1.5
}

// The box around the lit pixels of a raster, and how many there are.
struct Lit {
    int count = 0;
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};

Lit litPixels(const Raster& r)
{
    Lit lit;
    for (int y = 0; y < r.height(); ++y)
        for (int x = 0; x < r.width(); ++x)
            if (r.at(x, y) != 0) {
                ++lit.count;
                lit.left = std::min(lit.left, x);
                lit.right = std::max(lit.right, x);
                lit.top = std::min(lit.top, y);
                lit.bottom = std::max(lit.bottom, y);
            }
    return lit;
}

TEST(Labels, EveryEffectNameIsWrittenCentredInItsStrip)
{
    for (const Effect* e : effects::Catalogue()) {
        Raster r(200, 60);
        DrawLabel(r, 100, 20, 30, e->name, 0xd8d8d8);
        const Lit lit = litPixels(r);
        EXPECT_GT(lit.count, 20 * static_cast<int>(std::string_view(e->name).size())) << e->name;
        EXPECT_GE(lit.top, 24) << e->name << ": not clear of the strip's top";
        EXPECT_LT(lit.bottom, 46) << e->name << ": not clear of the strip's bottom";
        EXPECT_NEAR((lit.left + lit.right) / 2.0, 100, 3) << e->name << ": not centred";
        for (int y = 0; y < r.height(); ++y)
            for (int x = 0; x < r.width(); ++x)
                ASSERT_EQ(r.at(x, y) & 0xff000000u, 0u) << e->name << ": a pixel outside 0x00RRGGBB";
    }
}

TEST(Labels, TextRunningOffTheRasterIsClippedToIt)
{
    // A label running off the right or the left edge of a small raster is
    // the same cut-out of that label on a raster large enough to hold it:
    // nothing wraps into the next or the previous row.
    const int shift = 60;
    for (const int x : {2, 10}) {
        Raster small(12, 30);
        DrawLabel(small, x, 4, 12, "water", 0xffffff);
        Raster large(small.width() + 2 * shift, small.height());
        DrawLabel(large, x + shift, 4, 12, "water", 0xffffff);
        int lit = 0;
        for (int row = 0; row < small.height(); ++row)
            for (int column = 0; column < small.width(); ++column) {
                ASSERT_EQ(small.at(column, row), large.at(column + shift, row)) << x << ": " << column << "," << row;
                lit += small.at(column, row) != 0;
            }
        EXPECT_GT(lit, 0) << x << ": nothing of the label is on the raster";
    }
}

TEST(ContactSheet, TilesGoInRowsWithTheirLabelsBeneath)
{
    std::vector<Tile> tiles;
    const Pixel colours[] = {0x110000, 0x002200, 0x000033};
    for (Pixel c : colours)
        tiles.push_back({"ab", filled(20, 10, c)});
    const Raster sheet = ContactSheet(tiles, 2);
    // Two across, two down, 4-pixel gaps, a 15-pixel label strip under each tile.
    ASSERT_EQ(sheet.width(), 2 * 20 + 3 * 4);
    ASSERT_EQ(sheet.height(), 2 * (10 + 15) + 3 * 4);
    EXPECT_EQ(sheet.at(4, 4), 0x110000u);
    EXPECT_EQ(sheet.at(23, 13), 0x110000u);
    EXPECT_EQ(sheet.at(28, 4), 0x002200u);
    EXPECT_EQ(sheet.at(4, 33), 0x000033u);
    EXPECT_EQ(sheet.at(0, 0), 0x404040u); // the gap
    EXPECT_EQ(sheet.at(30, 40), 0x404040u); // where a fourth tile would be
    // The label strip is black with light letters.
    int lit = 0;
    for (int y = 14; y < 29; ++y)
        for (int x = 4; x < 24; ++x)
            lit += sheet.at(x, y) != 0;
    EXPECT_GT(lit, 10);
    EXPECT_EQ(sheet.at(4, 14), 0u);
}

TEST(ContactSheet, RefusesNoTilesAndMixedSizes)
{
    EXPECT_THROW(ContactSheet({}, 5), std::invalid_argument);
    std::vector<Tile> mixed;
    mixed.push_back({"a", filled(20, 10, 0)});
    mixed.push_back({"b", filled(20, 11, 0)});
    EXPECT_THROW(ContactSheet(mixed, 5), std::invalid_argument);
}

TEST(FfmpegMessages, SummedUpInOneLineNamingTheCause)
{
    struct Case {
        const char* messages;
        int status;
        const char* summary;
    };
    const int failed = 1 << 8; // exit status 1, as waitpid reports it
    const Case cases[] = {
        {"av_interleaved_write_frame(): No space left on device\n"
         "Error writing trailer of file:x.mkv: No space left on device\n"
         "Error closing file file:x.mkv: Input/output error\n",
         failed, "ffmpeg: No space left on device"},
        {"[out#0 @ 0x1] Error opening output x.mp4: Permission denied\n", failed, "ffmpeg: Permission denied"},
        {"Unknown encoder 'libx264rgb'\nError selecting an encoder\n\n", failed,
         "ffmpeg: Error selecting an encoder"},
        {"", failed, "ffmpeg failed with exit status 1"},
        {"", 9, "ffmpeg was stopped by signal 9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SummariseFfmpeg(c.messages, c.status), c.summary) << c.messages;
}

// The headless animation draws through the window's canvas and skips the
// ticks a clear discards: its pictures are those of painting every tick's
// every operation as it comes.
TEST(Animation, ShowsWhatPaintingEveryTickShows)
{
    for (const Effect* effect : effects::Catalogue()) {
        Animation animation(*effect, 160, 90);
        RasterCanvas painted(160, 90);
        SceneState scene;
        InitialiseScene(*effect, scene, painted.SurfaceWidth(), painted.SurfaceHeight());
        long ticks = 0;
        for (const long until : {1L, 2L, 40L, 41L, 700L}) {
            for (; ticks < until; ++ticks)
                ArmTick(*effect, scene, painted);
            animation.runUntil(until);
            ASSERT_EQ(animation.ticksRun(), until);
            const Raster& shown = animation.picture();
            for (int y = 0; y < 90; ++y)
                for (int x = 0; x < 160; ++x)
                    ASSERT_EQ(shown.at(x, y), painted.picture().at(x, y))
                        << effect->name << " after " << until << " ticks at " << x << "," << y;
        }
    }
}

TEST(Gallery, EveryEffectHasAMoment)
{
    for (const Effect* e : effects::Catalogue()) {
        const GalleryMoment m = MomentOf(*e);
        EXPECT_GT(m.ticks, 0) << e->name;
        EXPECT_GE(m.width, 480) << e->name;
        EXPECT_EQ(m.width * 9, m.height * 16) << e->name << ": the sheet's tiles are 16:9";
    }
}

} // namespace
} // namespace arms
