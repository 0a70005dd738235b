// The window's canvas holds the operations back until the picture is shown
// and then paints them front to back, each pixel once. What it shows must
// be, pixel for pixel, what a RasterCanvas holds after painting every
// operation as it came, and the part it reports as changed must hold every
// pixel that changed since it was last shown.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "effects/effects.h"
#include "canvas/raster_canvas.h"
#include "canvas/tracked_canvas.h"
#include "tests/case_name.h"
#include "tools/animation.h"

namespace arms {
namespace {

// The tracked canvas and the reference, fed the same operations, and the
// picture the screen was last sent.
class Twins {
public:
    Twins(int width, int height) : tracked(width, height), reference(width, height), shown(width, height) {}

    void apply(const std::function<void(Canvas&)>& operation)
    {
        operation(tracked);
        operation(reference);
    }

    void resize(int width, int height)
    {
        tracked.resize(width, height);
        reference.picture().resize(width, height);
        shown.resize(width, height);
    }

    // Presents the tracked canvas; false (with a failure naming `when`) if
    // it shows anything but the reference or left a change unreported.
    bool present(const std::string& when)
    {
        const Damage changed = tracked.takeChanged();
        const Raster& picture = tracked.picture();
        const Raster& expected = reference.picture();
        EXPECT_EQ(picture.width(), expected.width());
        EXPECT_EQ(picture.height(), expected.height());
        if (picture.width() != expected.width() || picture.height() != expected.height())
            return false;
        EXPECT_EQ(changed.width(), picture.width()) << when;
        EXPECT_EQ(changed.height(), picture.height()) << when;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                if (picture.at(x, y) != expected.at(x, y)) {
                    ADD_FAILURE() << when << ": pixel " << x << "," << y << " is " << std::hex << picture.at(x, y)
                                  << ", painting every operation gives " << expected.at(x, y);
                    return false;
                }
                if (picture.at(x, y) != shown.at(x, y) && !changed.contains(x, y)) {
                    ADD_FAILURE() << when << ": pixel " << x << "," << y << " changed outside the report";
                    return false;
                }
            }
        shown = picture;
        return true;
    }

    TrackedCanvas tracked;
    RasterCanvas reference;
    Raster shown;
};

// ---- every effect --------------------------------------------------------

struct EffectCase {
    const Effect* effect;
    bool late;        // from a phase some 200000 ticks into the run
    long ticks;
    // Ticks between presentations, used in turn.
    std::vector<long> presentGaps;
    std::string name;
};

void PrintTo(const EffectCase& r, std::ostream* os) { *os << r.name; }

class EffectEquivalence : public ::testing::TestWithParam<EffectCase> {};

TEST_P(EffectEquivalence, ShowsWhatPaintingEveryOperationShows)
{
    const EffectCase& run = GetParam();
    const Effect& effect = *run.effect;
    constexpr int Width = 480;
    constexpr int Height = 270;
    Twins twins(Width, Height);
    EffectRun forTracked(effect, twins.tracked);
    if (run.late)
        forTracked.scene().Phase = 200000 * effect.phaseStep * effect.passes.value_or(1);
    EffectRun forReference = forTracked;
    forReference.drawOn(twins.reference);

    std::size_t gap = 0;
    long nextPresent = run.presentGaps[0];
    for (long t = 1; t <= run.ticks; ++t) {
        forTracked.tick();
        forReference.tick();
        if (t == nextPresent) {
            if (!twins.present(run.name + ", tick " + std::to_string(t)))
                return;
            gap = (gap + 1) % run.presentGaps.size();
            nextPresent += run.presentGaps[gap];
        }
    }
}

std::vector<EffectCase> effectRuns()
{
    std::vector<EffectCase> runs;
    for (const Effect* e : effects::Catalogue())
        for (const bool late : {false, true}) {
            const std::string phase = late ? "_late" : "_early";
            runs.push_back({e, late, 48, {1}, std::string(e->name) + phase + "_every_tick"});
            runs.push_back({e, late, 20 * TicksPerFrame, {TicksPerFrame}, std::string(e->name) + phase + "_every_frame"});
            // Irregular, up to more operations than the canvas holds at once.
            runs.push_back({e, late, 400, {3, 40, 1, 17, 2, 64}, std::string(e->name) + phase + "_irregular"});
        }
    return runs;
}

INSTANTIATE_TEST_SUITE_P(Catalogue, EffectEquivalence, ::testing::ValuesIn(effectRuns()),
                         [](const ::testing::TestParamInfo<EffectCase>& info) { return info.param.name; });

// ---- hostile operations ----------------------------------------------------

constexpr float Inf = std::numeric_limits<float>::infinity();
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

// Feeds an operation to every canvas of a test.
using Apply = std::function<void(const std::function<void(Canvas&)>&)>;

// One random operation for a choice below 86 of 100: coordinates on, near
// and far off a surface of some 64 x 48, `specials` among them one time in
// eight, every kind of width, clears, retained drawing switched on, and
// bursts longer than the canvas holds. False for a choice left to the caller.
bool ApplyRandomOperation(std::mt19937& random, int choice, const std::vector<float>& specials, const Apply& apply)
{
    const int widths[] = {1, 1, 2, 3, 4, 7, 12, 30, 90, 32767};
    const auto coordinate = [&]() -> float {
        if (random() % 8 == 0)
            return specials[random() % specials.size()];
        return std::uniform_real_distribution<float>(-20.0f, 90.0f)(random);
    };
    const Colour colour = static_cast<Colour>(random() & 0xffffff);
    if (choice < 25) {
        const float x = coordinate(), y = coordinate();
        apply([&](Canvas& c) { c.DrawDot(x, y, colour); });
    } else if (choice < 50) {
        const float x = coordinate(), y = coordinate();
        apply([&](Canvas& c) { c.DrawLineTo(x, y, colour); });
    } else if (choice < 70) {
        const float x1 = coordinate(), y1 = coordinate(), x2 = coordinate(), y2 = coordinate();
        apply([&](Canvas& c) { c.DrawLineBetween(x1, y1, x2, y2, colour); });
    } else if (choice < 80) {
        const int width = widths[random() % std::size(widths)];
        apply([&](Canvas& c) { c.SetPenWidth(width); });
    } else if (choice < 83) {
        apply([](Canvas& c) { c.ClearSurface(); });
    } else if (choice < 85) {
        apply([](Canvas& c) { c.SetRetainedDrawing(); });
    } else if (choice < 86) {
        // Far more operations than are held at once, all small.
        const int count = static_cast<int>(TrackedCanvas::HeldCapacity) + 100 + static_cast<int>(random() % 3000);
        const float x0 = coordinate();
        apply([&](Canvas& c) {
            c.SetPenWidth(3);
            for (int i = 0; i < count; ++i)
                c.DrawLineTo(std::fmod(x0 + i * 7.3f, 70.0f), static_cast<float>((i * 13) % 50), colour + i);
        });
    } else {
        return false;
    }
    return true;
}

// Random operations, resizes and presentations at random moments.
TEST(HostileEquivalence, RandomOperationsShowWhatPaintingEveryOneShows)
{
    std::mt19937 random(8);
    const std::vector<float> specials = {NaN, Inf, -Inf, 1e30f, -1e30f, 1e6f, -1e6f, -0.5f, 0.5f, 63.5f};
    Twins twins(64, 48);
    const Apply apply = [&](const std::function<void(Canvas&)>& operation) { twins.apply(operation); };
    for (int step = 0; step < 6000; ++step) {
        const int choice = static_cast<int>(random() % 100);
        if (ApplyRandomOperation(random, choice, specials, apply))
            continue;
        if (choice < 87) {
            const int width = 1 + static_cast<int>(random() % 80);
            const int height = 1 + static_cast<int>(random() % 60);
            twins.resize(width, height);
        } else if (!twins.present("step " + std::to_string(step))) {
            return;
        }
    }
    twins.present("the end");
}

// ---- each pixel once ---------------------------------------------------------

// Pixels written by painting `operation` alone on a fresh RasterCanvas.
long long writtenAlone(const std::function<void(Canvas&)>& operation)
{
    RasterCanvas alone(200, 120);
    const long long before = alone.picture().pixelsWritten();
    operation(alone);
    return alone.picture().pixelsWritten() - before;
}

long long rowsWrittenAlone(const std::function<void(Canvas&)>& operation)
{
    RasterCanvas alone(200, 120);
    const long long before = alone.picture().rowsWritten();
    operation(alone);
    return alone.picture().rowsWritten() - before;
}

TEST(EachPixelOnce, OperationsDrawnOverOneAnotherWriteTheirUnionOnce)
{
    const auto bigDot = [](Canvas& c) {
        c.SetPenWidth(60);
        c.DrawDot(100, 60, PackColour(200, 10, 10));
    };
    TrackedCanvas canvas(200, 120);
    const long long before = canvas.picture().pixelsWritten();
    const long long rowsBefore = canvas.picture().rowsWritten();
    for (int i = 0; i < 100; ++i)
        bigDot(canvas);
    canvas.takeChanged();
    EXPECT_EQ(canvas.picture().pixelsWritten() - before, writtenAlone(bigDot));
    // The dots under the last write no row: only rows that wrote count.
    EXPECT_EQ(canvas.picture().rowsWritten() - rowsBefore, rowsWrittenAlone(bigDot));
}

TEST(EachPixelOnce, AClearWritesOnlyWhatWasDrawnAndIsNotCoveredAgain)
{
    const Colour oldColour = PackColour(10, 200, 10);
    const Colour newColour = PackColour(10, 10, 200);
    const auto dotAt = [](float x, Colour colour) {
        return [x, colour](Canvas& c) {
            c.SetPenWidth(30);
            c.DrawDot(x, 60, colour);
        };
    };
    TrackedCanvas canvas(200, 120);
    dotAt(50, oldColour)(canvas);
    canvas.takeChanged();
    // Many fresh frames between two presentations: only the last counts,
    // and of the old picture only what it does not cover is blackened.
    const long long before = canvas.picture().pixelsWritten();
    for (int tick = 0; tick <= 15; ++tick) {
        canvas.ClearSurface();
        dotAt(static_cast<float>(60 + tick), newColour)(canvas);
    }
    canvas.takeChanged();
    RasterCanvas both(200, 120);
    dotAt(50, oldColour)(both);
    dotAt(75, newColour)(both);
    long long oldOutsideNew = 0;
    long long newDot = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 200; ++x) {
            oldOutsideNew += both.picture().at(x, y) == ToPixel(oldColour);
            newDot += both.picture().at(x, y) == ToPixel(newColour);
        }
    EXPECT_EQ(canvas.picture().pixelsWritten() - before, newDot + oldOutsideNew);
    // Clearing a cleared raster writes nothing.
    canvas.ClearSurface();
    canvas.takeChanged();
    const long long afterFirstClear = canvas.picture().pixelsWritten();
    canvas.ClearSurface();
    EXPECT_TRUE(canvas.takeChanged().empty());
    EXPECT_EQ(canvas.picture().pixelsWritten(), afterFirstClear);
}

// ---- what it reports as changed ----------------------------------------------

constexpr int W = 640;
constexpr int H = 400;

// The widest (tallest) box of tiles a drawing as wide (tall) as that may
// give: every tile it touches, at worst one more than its size holds.
int widestReport(int width) { return Damage::TileWidth * ((width + Damage::TileWidth - 1) / Damage::TileWidth + 1); }
int tallestReport(int height)
{
    return Damage::TileHeight * ((height + Damage::TileHeight - 1) / Damage::TileHeight + 1);
}

// The box around the tiles marked.
PixelRect tileBox(const Damage& changed)
{
    PixelBounds box;
    for (const PixelRect& r : changed.bandedRectangles())
        box.add({r.x, r.y, r.x + r.width, r.y + r.height});
    return {box.left, box.top, box.right - box.left, box.bottom - box.top};
}

// Every pixel the operation changed lies in a tile it reports, and the
// tiles lie in the raster; tiles are reported exactly when a pixel was
// written.
Damage expectChangesInside(TrackedCanvas& canvas, const std::function<void(Canvas&)>& operation)
{
    canvas.takeChanged();
    const Raster before = canvas.picture();
    operation(canvas);
    const Damage changed = canvas.takeChanged();
    EXPECT_EQ(changed.empty(), canvas.picture().pixelsWritten() == before.pixelsWritten());
    const Raster& after = canvas.picture();
    for (const std::vector<PixelRect>& sent : {changed.rectangles(), changed.bandedRectangles()})
        for (const PixelRect& r : sent) {
            EXPECT_GE(r.x, 0);
            EXPECT_GE(r.y, 0);
            EXPECT_LE(r.x + r.width, after.width());
            EXPECT_LE(r.y + r.height, after.height());
        }
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            if (before.at(x, y) != after.at(x, y)) {
                EXPECT_TRUE(changed.contains(x, y)) << "pixel " << x << "," << y << " changed outside";
            }
    EXPECT_TRUE(canvas.takeChanged().empty()) << "the record did not start afresh";
    return changed;
}

struct Drawing {
    std::string what;
    std::function<void(Canvas&)> operation;
    int widestExpected; // the widest report allowed; 0: nothing painted, nothing reported
};

void PrintTo(const Drawing& d, std::ostream* os) { *os << d.what; }

class TrackedDrawing : public ::testing::TestWithParam<Drawing> {};

TEST_P(TrackedDrawing, ReportsWhatChangedAndLittleMore)
{
    TrackedCanvas canvas(W, H);
    const Drawing& d = GetParam();
    const Damage changed = expectChangesInside(canvas, d.operation);
    EXPECT_EQ(changed.empty(), d.widestExpected == 0);
    EXPECT_LE(tileBox(changed).width, std::min(W, widestReport(d.widestExpected)));
}

const Colour White = PackColour(255, 255, 255);

INSTANTIATE_TEST_SUITE_P(
    Shapes, TrackedDrawing,
    ::testing::Values(
        Drawing{"dot", [](Canvas& c) { c.DrawDot(10.4f, 20.6f, White); }, 5},
        Drawing{"wide dot",
                [](Canvas& c) {
                    c.SetPenWidth(27);
                    c.DrawDot(60, 40, White);
                },
                27 + 5},
        Drawing{"line to",
                [](Canvas& c) {
                    c.DrawDot(10, 10, White);
                    c.DrawLineTo(50.5f, 30.25f, White);
                },
                40 + 5},
        Drawing{"wide line between",
                [](Canvas& c) {
                    c.SetPenWidth(9);
                    c.DrawLineBetween(100, 70, 30, 5, White);
                },
                70 + 9 + 5},
        Drawing{"line from far away",
                [](Canvas& c) { c.DrawLineBetween(-1e30f, 40, 60, 40, White); }, W},
        Drawing{"line to infinity along x", [](Canvas& c) { c.DrawLineBetween(60, 40, Inf, 40, White); }, W},
        // No direction in the limit, or no position at all: nothing to paint.
        Drawing{"line to infinity along both axes", [](Canvas& c) { c.DrawLineBetween(60, 40, Inf, -Inf, White); }, 0},
        Drawing{"NaN", [](Canvas& c) { c.DrawLineBetween(NaN, 40, 60, 40, White); }, 0},
        Drawing{"partly off the edge",
                [](Canvas& c) {
                    c.SetPenWidth(7);
                    c.DrawDot(-2, H + 1, White);
                },
                5},
        Drawing{"wholly off the edge", [](Canvas& c) { c.DrawDot(-2, H + 1, White); }, 0}),
    CaseName<Drawing>);

TEST(TrackedCanvas, NothingDrawnNothingToShow)
{
    TrackedCanvas canvas(W, H);
    EXPECT_TRUE(canvas.takeChanged().empty());
    canvas.DrawDot(-50, -50, White); // wholly off the raster
    EXPECT_TRUE(canvas.takeChanged().empty());
}

TEST(TrackedCanvas, ClearingCoversWhatWasDrawnOnly)
{
    TrackedCanvas canvas(W, H);
    canvas.SetPenWidth(5);
    canvas.DrawLineBetween(20, 20, 40, 30, White);
    canvas.takeChanged();
    // Erasing a small drawing sends a small part, not the whole raster.
    const Damage cleared = expectChangesInside(canvas, [](Canvas& c) { c.ClearSurface(); });
    EXPECT_LE(tileBox(cleared).width, widestReport(20 + 5 + 5));
    EXPECT_LE(tileBox(cleared).height, tallestReport(10 + 5 + 5));
    // A second clear of the black raster changes nothing.
    canvas.ClearSurface();
    EXPECT_TRUE(canvas.takeChanged().empty());
}

TEST(TrackedCanvas, ClearEveryTickStaysSmall)
{
    // The shape of a fresh-frame effect: clear, draw, show, again and again.
    TrackedCanvas canvas(W, H);
    for (int tick = 0; tick < 20; ++tick) {
        const Damage changed = expectChangesInside(canvas, [tick](Canvas& c) {
            c.ClearSurface();
            c.SetRetainedDrawing();
            c.DrawLineBetween(30 + tick, 30, 50 + tick, 40, White);
        });
        EXPECT_LE(tileBox(changed).width, widestReport(30));
    }
}

TEST(TrackedCanvas, FirstRetainedDrawingErasesWhatWasDrawn)
{
    TrackedCanvas canvas(W, H);
    canvas.SetPenWidth(3);
    canvas.DrawDot(70, 50, White);
    const Damage changed = expectChangesInside(canvas, [](Canvas& c) { c.SetRetainedDrawing(); });
    EXPECT_TRUE(changed.contains(70, 50));
    EXPECT_TRUE(expectChangesInside(canvas, [](Canvas& c) { c.SetRetainedDrawing(); }).empty());
}

TEST(TrackedCanvas, AllChangedIsTheWholeRaster)
{
    TrackedCanvas canvas(W, H);
    canvas.markAllChanged();
    EXPECT_EQ(canvas.takeChanged().rectangles(), (std::vector<PixelRect>{{0, 0, W, H}}));
}

TEST(TrackedCanvas, ResizeKeepsTheOverlapAndShowsAll)
{
    TrackedCanvas canvas(W, H);
    canvas.DrawDot(10, 10, White);
    canvas.DrawDot(100, 70, White);
    canvas.takeChanged();
    canvas.resize(60, 90);
    EXPECT_EQ(canvas.takeChanged().rectangles(), (std::vector<PixelRect>{{0, 0, 60, 90}}));
    EXPECT_EQ(canvas.picture().at(10, 10), ToPixel(White));
    EXPECT_EQ(canvas.SurfaceWidth(), 60.0f);
    // What was drawn before the resize still counts for the next clear.
    const Damage cleared = expectChangesInside(canvas, [](Canvas& c) { c.ClearSurface(); });
    EXPECT_TRUE(cleared.contains(10, 10));
}

TEST(TrackedCanvas, AStrokeAcrossTheSurfaceSendsItsPathNotItsBox)
{
    TrackedCanvas canvas(1920, 1080);
    canvas.SetPenWidth(3);
    const Damage changed = expectChangesInside(canvas, [](Canvas& c) { c.DrawLineBetween(0, 0, 1919, 1079, White); });
    EXPECT_LT(changed.area(), 1920LL * 1080 / 10);
    // Erasing it again sends no more than drawing it did.
    const Damage cleared = expectChangesInside(canvas, [](Canvas& c) { c.ClearSurface(); });
    EXPECT_LE(cleared.area(), changed.area());
}

// ---- bands of the surface ----------------------------------------------------

// A picture of the whole surface and pictures of bands of its rows, fed the
// same operations, each band starting at a top given and ending where the
// next starts.
class Bands {
public:
    Bands(int width, int height, const std::vector<int>& tops) : whole(width, height)
    {
        for (std::size_t k = 0; k < tops.size(); ++k) {
            const int end = k + 1 < tops.size() ? tops[k + 1] : height;
            bands.push_back(std::make_unique<TrackedCanvas>(width, RowBand{tops[k], end - tops[k], height}));
            shown.emplace_back(width, end - tops[k]);
        }
    }

    void apply(const std::function<void(Canvas&)>& operation)
    {
        operation(whole);
        for (auto& band : bands)
            operation(*band);
    }

    // Presents every picture; false (with a failure naming `when`) if a band
    // shows anything but its rows of the whole or left a change unreported.
    bool present(const std::string& when)
    {
        whole.takeChanged();
        const Raster& all = whole.picture();
        for (std::size_t k = 0; k < bands.size(); ++k) {
            const Damage changed = bands[k]->takeChanged();
            const Raster& band = bands[k]->picture();
            EXPECT_EQ(bands[k]->SurfaceHeight(), whole.SurfaceHeight());
            const int top = band.bandTop();
            for (int y = 0; y < band.height(); ++y)
                for (int x = 0; x < band.width(); ++x) {
                    if (band.at(x, y) != all.at(x, top + y)) {
                        ADD_FAILURE() << when << ": pixel " << x << "," << top + y << " of the band from row " << top
                                      << " is " << std::hex << band.at(x, y) << ", the whole surface's "
                                      << all.at(x, top + y);
                        return false;
                    }
                    if (band.at(x, y) != shown[k].at(x, y) && !changed.contains(x, y)) {
                        ADD_FAILURE() << when << ": pixel " << x << "," << top + y << " changed outside the band's report";
                        return false;
                    }
                }
            shown[k] = band;
        }
        return true;
    }

    TrackedCanvas whole;
    std::vector<std::unique_ptr<TrackedCanvas>> bands;
    std::vector<Raster> shown;
};

TEST(BandsOfTheSurface, EachBandShowsItsRowsOfTheWholeForEveryEffect)
{
    for (const Effect* effect : effects::Catalogue())
        for (const bool late : {false, true}) {
            const std::string name = std::string(effect->name) + (late ? ", late" : ", early");
            // Bands of uneven heights, one of a single row, tops off the
            // coverage's cells.
            Bands bands(480, 270, {0, 64, 67, 68, 131, 200});
            EffectRun forWhole(*effect, bands.whole);
            if (late)
                forWhole.scene().Phase = 200000 * effect->phaseStep * effect->passes.value_or(1);
            std::vector<EffectRun> forBands;
            for (auto& band : bands.bands) {
                forBands.push_back(forWhole);
                forBands.back().drawOn(*band);
            }
            for (int frame = 1; frame <= 12; ++frame) {
                for (long t = 0; t < TicksPerFrame; ++t) {
                    forWhole.tick();
                    for (EffectRun& run : forBands)
                        run.tick();
                }
                if (!bands.present(name + ", frame " + std::to_string(frame)))
                    return;
            }
        }
}

// Random operations, as HostileEquivalence has them, on bands that part the
// surface at every kind of row, with coordinates on their edges.
TEST(BandsOfTheSurface, RandomOperationsShowEachBandItsRowsOfTheWhole)
{
    std::mt19937 random(26);
    const std::vector<float> specials = {NaN,   Inf,   -Inf,   1e30f, -1e30f, 1e6f, -1e6f,
                                         -0.5f, 0.5f,  12.5f,  16.49f, 16.5f, 39.5f, 47.5f};
    Bands bands(64, 48, {0, 5, 13, 16, 17, 40, 47});
    const Apply apply = [&](const std::function<void(Canvas&)>& operation) { bands.apply(operation); };
    for (int step = 0; step < 8000; ++step) {
        const int choice = static_cast<int>(random() % 100);
        if (!ApplyRandomOperation(random, choice, specials, apply) && !bands.present("step " + std::to_string(step)))
            return;
    }
    bands.present("the end");
}

} // namespace
} // namespace arms
