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

namespace arms {

namespace {

struct NamedMoment {
    std::string_view effect;
    GalleryMoment moment;
};

// The moments are chosen beside the list of effects, in effects/effects.cmake.
#define ARMS_GALLERY_MOMENT(name, width, height, ticks) {#name, {width, height, ticks}},
constexpr NamedMoment Moments[] = {ARMS_FOR_EACH_EFFECT(ARMS_GALLERY_MOMENT)};
#undef ARMS_GALLERY_MOMENT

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
        std::printf("%s --size %dx%d --ticks %ld\n", effect->name, moment.width, moment.height, moment.ticks);
        std::fflush(stdout);
        tiles.push_back({effect->name, sized ? animation.picture()
                                             : Resample(animation.picture(), TileWidth, TileHeight)});
    }
    WritePng(ContactSheet(tiles, SheetColumns), (dir / "gallery.png").string());
    return 0;
}

} // namespace arms
