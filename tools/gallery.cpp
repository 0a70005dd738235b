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
#include "tools/signal_cleanup.h"
#include "tools/standard_output.h"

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

namespace {

// The folders that making `dir` will create, deepest first.
std::vector<std::filesystem::path> missingFolders(std::filesystem::path dir)
{
    if (!dir.has_filename())
        dir = dir.parent_path(); // "out/" names the folder "out"
    std::vector<std::filesystem::path> missing;
    std::error_code error;
    for (; !dir.empty() && !std::filesystem::exists(dir, error) && !error; dir = dir.parent_path()) {
        missing.push_back(dir);
        if (dir == dir.parent_path())
            break;
    }
    return missing;
}

void drawGallery(const std::filesystem::path& dir, const Options& options)
{
    const bool sized = options.has("size");
    const Size size = sized ? options.size() : Size{0, 0};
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
}

} // namespace

int Gallery(const Options& options)
{
    const std::filesystem::path dir = options.text("out");
    if (options.has("size"))
        options.size(); // a bad size is refused before any folder is made

    const std::vector<std::filesystem::path> made = missingFolders(dir);
    // The folders are watched before they are made, so that a signal that
    // ends the tool on the way takes them away too (signal_cleanup.h).
    std::vector<int> watches;
    for (const std::filesystem::path& folder : made)
        watches.push_back(WatchFolder(folder.c_str()));
    const auto forget = [&] {
        for (int watch : watches)
            ForgetFolder(watch);
    };
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    try {
        if (error)
            throw std::runtime_error("cannot make the folder " + dir.string() + ": " + error.message());
        drawGallery(dir, options);
    } catch (...) {
        // What the gallery made and left empty goes again; a folder that
        // holds pictures by now keeps them.
        for (const std::filesystem::path& folder : made)
            std::filesystem::remove(folder, error);
        forget();
        throw;
    }
    forget();
    return 0;
}

} // namespace arms
