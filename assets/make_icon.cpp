// make_icon OUT.cpp: paints the application icon with the yelvin effect and
// writes it as the C++ source behind assets/icon.h.
//
// The arm is painted on a large raster, the square around what it painted
// is cut out and each block of it becomes one icon pixel: its colour the
// mean of the block's painted pixels, its opacity the share of them, so the
// icon's edges are smooth and its background transparent.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "effects/effects.h"
#include "canvas/raster_canvas.h"

namespace {

using namespace arms;

constexpr int IconSize = 64;
constexpr int CanvasSize = 512;
constexpr int Ticks = 1000; // a curl, before the arm has filled its disc

struct Square {
    int x;
    int y;
    int side;
};

// The smallest square of a whole number of icon pixels around everything
// painted, kept inside the raster.
Square paintedSquare(const Raster& r)
{
    int left = r.width(), top = r.height(), right = -1, bottom = -1;
    for (int y = 0; y < r.height(); ++y)
        for (int x = 0; x < r.width(); ++x)
            if (r.at(x, y) != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    const int extent = std::max({right - left + 1, bottom - top + 1, 1});
    const int side = std::min((extent + IconSize - 1) / IconSize * IconSize, r.width() / IconSize * IconSize);
    const auto place = [side](int low, int high, int limit) {
        return std::clamp((low + high + 1 - side) / 2, 0, limit - side);
    };
    return {place(left, right, r.width()), place(top, bottom, r.height()), side};
}

std::vector<std::uint32_t> iconPixels(const Raster& r)
{
    const Square sq = paintedSquare(r);
    const int block = sq.side / IconSize;
    std::vector<std::uint32_t> icon;
    for (int iy = 0; iy < IconSize; ++iy)
        for (int ix = 0; ix < IconSize; ++ix) {
            long red = 0, green = 0, blue = 0, painted = 0;
            for (int y = sq.y + iy * block; y < sq.y + (iy + 1) * block; ++y)
                for (int x = sq.x + ix * block; x < sq.x + (ix + 1) * block; ++x)
                    if (const Pixel p = r.at(x, y); p != 0) {
                        red += (p >> 16) & 0xff;
                        green += (p >> 8) & 0xff;
                        blue += p & 0xff;
                        ++painted;
                    }
            if (painted == 0) {
                icon.push_back(0);
                continue;
            }
            const auto alpha = static_cast<std::uint32_t>(255 * painted / (block * block));
            icon.push_back(alpha << 24 | static_cast<std::uint32_t>(red / painted) << 16 |
                           static_cast<std::uint32_t>(green / painted) << 8 |
                           static_cast<std::uint32_t>(blue / painted));
        }
    return icon;
}

std::string source(const std::vector<std::uint32_t>& icon)
{
    std::string text = "// Made by make_icon at build time.\n#include \"assets/icon.h\"\n\nnamespace arms {\n\n"
                       "namespace {\nconst std::uint32_t pixels[] = {\n";
    char cell[16];
    for (std::size_t i = 0; i < icon.size(); ++i) {
        std::snprintf(cell, sizeof cell, "0x%08x,", static_cast<unsigned>(icon[i]));
        text += cell;
        text += (i + 1) % 8 == 0 ? "\n" : " ";
    }
    text += "};\n} // namespace\n\nconst IconImage ApplicationIcon = {" + std::to_string(IconSize) + ", " +
            std::to_string(IconSize) + ", pixels};\n\n} // namespace arms\n";
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icon OUT.cpp\n");
        return 2;
    }
    const std::string out = argv[1];
    RasterCanvas canvas(CanvasSize, CanvasSize);
    SceneState scene;
    InitialiseScene(effects::yelvin, scene, canvas.SurfaceWidth(), canvas.SurfaceHeight());
    for (int t = 0; t < Ticks; ++t)
        ArmTick(effects::yelvin, scene, canvas);

    // Beside the target, then renamed into place: never half a file.
    const std::string partial = out + ".partial";
    {
        std::ofstream file(partial);
        file << source(iconPixels(canvas.picture()));
        file.close();
        if (!file) {
            std::fprintf(stderr, "make_icon: cannot write %s\n", partial.c_str());
            return 1;
        }
    }
#ifdef _WIN32
    std::remove(out.c_str()); // Windows renames onto no existing file
#endif
    if (std::rename(partial.c_str(), out.c_str()) != 0) {
        std::fprintf(stderr, "make_icon: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
