// make_icon OUT.cpp SIDE...: paints the application icon with the yelvin
// effect and writes it, once for every SIDE (in pixels), as the C++ source
// behind assets/icon.h.
//
// The arm is painted once, on a large surface, as its window would show it;
// the square around what it painted is cut out and shrunk to each side: an
// icon pixel takes the part of the square under it, its colour the mean of
// the painted pixels there (weighted by how much of each lies under it), its
// opacity the painted share, so the edges are smooth and the background
// transparent in every size.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "effects/effects.h"
#include "tools/animation.h"

namespace {

using namespace arms;

constexpr int CanvasSize = 512;
constexpr long Ticks = 1000; // a curl, before the arm has filled its disc
// The window's icon; the square is a whole number of its pixels, so each of
// them is the mean of a block of whole pixels of the picture.
constexpr int WindowIconSide = 64;

struct Square {
    int x;
    int y;
    int side;
};

// The smallest square of a whole number of window-icon pixels around
// everything painted, kept inside the raster.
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
    const int side = std::min((extent + WindowIconSide - 1) / WindowIconSide * WindowIconSide,
                              r.width() / WindowIconSide * WindowIconSide);
    const auto place = [side](int low, int high, int limit) {
        return std::clamp((low + high + 1 - side) / 2, 0, limit - side);
    };
    return {place(left, right, r.width()), place(top, bottom, r.height()), side};
}

// How much of picture pixel p (0 .. square - 1) lies under icon pixel i, on
// one axis, in units of 1 / iconSide of a picture pixel: picture pixel p spans
// [p * iconSide, (p + 1) * iconSide) and icon pixel i [i * square, (i + 1) * square).
long overlap(int p, int i, int square, int iconSide)
{
    const long low = std::max(static_cast<long>(p) * iconSide, static_cast<long>(i) * square);
    const long high = std::min(static_cast<long>(p + 1) * iconSide, static_cast<long>(i + 1) * square);
    return std::max(high - low, 0L);
}

// The square shrunk to side x side pixels; exact integer weights, so a side
// that divides the square gives each pixel the plain mean of its block.
std::vector<std::uint32_t> iconPixels(const Raster& r, const Square& sq, int side)
{
    std::vector<std::uint32_t> icon;
    icon.reserve(static_cast<std::size_t>(side) * side);
    const long area = static_cast<long>(sq.side) * sq.side; // an icon pixel's, in the same units
    for (int iy = 0; iy < side; ++iy)
        for (int ix = 0; ix < side; ++ix) {
            long long red = 0, green = 0, blue = 0, painted = 0;
            for (int py = iy * sq.side / side; py < std::min(sq.side, ((iy + 1) * sq.side + side - 1) / side); ++py) {
                const long wy = overlap(py, iy, sq.side, side);
                for (int px = ix * sq.side / side; px < std::min(sq.side, ((ix + 1) * sq.side + side - 1) / side);
                     ++px) {
                    const Pixel p = r.at(sq.x + px, sq.y + py);
                    if (p == 0)
                        continue;
                    const long long w = wy * overlap(px, ix, sq.side, side);
                    red += w * ((p >> 16) & 0xff);
                    green += w * ((p >> 8) & 0xff);
                    blue += w * (p & 0xff);
                    painted += w;
                }
            }
            if (painted == 0) {
                icon.push_back(0);
                continue;
            }
            const auto alpha = static_cast<std::uint32_t>(255 * painted / area);
            icon.push_back(alpha << 24 | static_cast<std::uint32_t>(red / painted) << 16 |
                           static_cast<std::uint32_t>(green / painted) << 8 |
                           static_cast<std::uint32_t>(blue / painted));
        }
    return icon;
}

std::string source(const Raster& picture, const std::vector<int>& sides)
{
    const Square sq = paintedSquare(picture);
    std::string text = "// Made by make_icon at build time.\n#include \"assets/icon.h\"\n\nnamespace arms {\n\nnamespace {\n";
    std::string table = "const IconImage icons[] = {\n";
    char cell[16];
    for (int side : sides) {
        const std::string name = "pixels" + std::to_string(side);
        text += "const std::uint32_t " + name + "[] = {\n";
        const std::vector<std::uint32_t> icon = iconPixels(picture, sq, side);
        for (std::size_t i = 0; i < icon.size(); ++i) {
            std::snprintf(cell, sizeof cell, "0x%08x,", static_cast<unsigned>(icon[i]));
            text += cell;
            text += (i + 1) % 8 == 0 ? "\n" : " ";
        }
        text += "};\n";
        table += "    {" + std::to_string(side) + ", " + std::to_string(side) + ", " + name + "},\n";
    }
    text += table + "};\n} // namespace\n\n"
                    "const std::span<const IconImage> ApplicationIcons(icons);\n\n"
                    "const IconImage* ApplicationIconOfSide(int side)\n{\n"
                    "    for (const IconImage& icon : icons)\n"
                    "        if (icon.width == side)\n"
                    "            return &icon;\n"
                    "    return nullptr;\n}\n\n"
                    "const IconImage& ApplicationIcon = *ApplicationIconOfSide(" +
            std::to_string(WindowIconSide) + ");\n\n} // namespace arms\n";
    return text;
}

// The sides asked for, smallest first; nothing when one is not a side.
std::vector<int> sidesOf(int count, char** args)
{
    std::vector<int> sides;
    for (int k = 0; k < count; ++k) {
        char* end = nullptr;
        const long side = std::strtol(args[k], &end, 10);
        if (*args[k] == '\0' || *end != '\0' || side < 1 || side > CanvasSize)
            return {};
        sides.push_back(static_cast<int>(side));
    }
    std::sort(sides.begin(), sides.end());
    sides.erase(std::unique(sides.begin(), sides.end()), sides.end());
    return sides;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<int> sides = argc >= 3 ? sidesOf(argc - 2, argv + 2) : std::vector<int>{};
    if (std::find(sides.begin(), sides.end(), WindowIconSide) == sides.end()) {
        std::fprintf(stderr, "usage: make_icon OUT.cpp SIDE... (sides 1 to %d, %d among them)\n", CanvasSize,
                     WindowIconSide);
        return 2;
    }
    const std::string out = argv[1];
    Animation animation(effects::yelvin, CanvasSize, CanvasSize);
    animation.runUntil(Ticks);

    // Beside the target, then renamed into place: never half a file.
    const std::string partial = out + ".partial";
    {
        std::ofstream file(partial);
        file << source(animation.picture(), sides);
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
