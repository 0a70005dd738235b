#include "tools/gallery.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "effects/effects.h"
#include "tools/animation.h"
#include "tools/gallery_sheet.h"
#include "tools/png_writer.h"
#include "tools/standard_output.h"

namespace arms {

namespace {

struct NamedMoment {
    std::string_view effect;
    GalleryMoment moment;
};

// One informative moment of each effect, on a full-HD surface: pen widths
// are in pixels and segment lengths follow the surface, so the figures look
// as they do on a common screen. The fresh-frame effects are shown while their
// arms are still apart; the accumulating ones before the strokes hide the
// black, except water, whose point is to cover it.
constexpr NamedMoment Moments[] = {
    {"yelvin", {1920, 1080, 3000}},   // the disc of strokes in many colours
    {"dorrance", {1920, 1080, 60}},   // the five curls around the filled centre
    {"plessing", {1920, 1080, 100}},  // the star with hooked, shaded arms
    {"sarnow", {1920, 1080, 150}},    // the two curls meeting in the middle
    {"gribley", {1920, 1080, 150}},   // eight bent arms of different stretch
    {"hembric", {1920, 1080, 50}},    // the fat tentacles
    {"tolvane", {1920, 1080, 300}},   // loops of ribbon over the black
    {"varrick", {1920, 1080, 1500}},  // the star of ribbons around the centre
    {"quendle", {1920, 1080, 1000}},  // arms from roots at different heights
    {"water", {1920, 1080, 2000}},    // the wandering root's strokes
};

// The sheet shows each picture shrunk to this size, five to a row.
constexpr int TileWidth = 480;
constexpr int TileHeight = 270;
constexpr int SheetColumns = 5;

} // namespace

GalleryMoment MomentOf(const Effect& effect)
{
    for (const NamedMoment& m : Moments)
        if (m.effect == effect.name)
            return m.moment;
    throw std::invalid_argument(std::string("the gallery has no moment for ") + effect.name);
}

int Gallery(const Options& options)
{
    const std::filesystem::path dir = options.text("out");
    const bool sized = options.has("size");
    const Size size = sized ? options.size() : Size{0, 0};

    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error)
        throw std::runtime_error("cannot make the folder " + dir.string() + ": " + error.message());

    std::vector<Tile> tiles;
    for (const Effect* effect : effects::Catalogue()) {
        GalleryMoment moment = MomentOf(*effect);
        if (sized) {
            moment.width = size.width;
            moment.height = size.height;
        }
        Animation animation(*effect, moment.width, moment.height);
        animation.runUntil(moment.ticks);
        WritePng(animation.picture(), (dir / (std::string(effect->name) + ".png")).string());
        PutOut(std::string(effect->name) + " --size " + std::to_string(moment.width) + "x" +
               std::to_string(moment.height) + " --ticks " + std::to_string(moment.ticks) + "\n");
        FlushOut();
        tiles.push_back({effect->name, sized ? animation.picture()
                                             : Resample(animation.picture(), TileWidth, TileHeight)});
    }
    WritePng(ContactSheet(tiles, SheetColumns), (dir / "gallery.png").string());
    return 0;
}

} // namespace arms
