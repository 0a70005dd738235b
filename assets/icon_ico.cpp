// icon_ico FILE.ico SIDE...: the application icon as a Windows icon file,
// for the programs' resources, with the painted icon of each SIDE.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "assets/icon.h"

namespace {

void put16(std::string& out, unsigned v)
{
    out += static_cast<char>(v & 0xff);
    out += static_cast<char>((v >> 8) & 0xff);
}

void put32(std::string& out, std::uint32_t v)
{
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

// One image of the file: a bitmap header, the colours bottom-up, then the
// one-bit mask (set where fully transparent), rows padded to four bytes.
std::string bitmap(const arms::IconImage& image)
{
    const int side = image.width;
    const int maskRow = (side + 31) / 32 * 4;
    std::string out;
    put32(out, 40);
    put32(out, static_cast<std::uint32_t>(side));
    put32(out, static_cast<std::uint32_t>(2 * side)); // colours and mask
    put16(out, 1);
    put16(out, 32);
    put32(out, 0);
    put32(out, static_cast<std::uint32_t>(side * side * 4 + maskRow * side));
    for (int i = 0; i < 4; ++i)
        put32(out, 0);
    for (int y = side - 1; y >= 0; --y)
        for (int x = 0; x < side; ++x)
            put32(out, image.argb[static_cast<std::size_t>(y) * side + x]);
    for (int y = side - 1; y >= 0; --y) {
        std::string row(static_cast<std::size_t>(maskRow), '\0');
        for (int x = 0; x < side; ++x)
            if ((image.argb[static_cast<std::size_t>(y) * side + x] >> 24) == 0)
                row[static_cast<std::size_t>(x / 8)] |= static_cast<char>(0x80 >> (x % 8));
        out += row;
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: icon_ico FILE.ico SIDE...\n");
        return 2;
    }
    std::vector<int> sides;
    std::vector<std::string> images;
    for (int k = 2; k < argc; ++k) {
        const int side = std::atoi(argv[k]);
        const arms::IconImage* icon = arms::ApplicationIconOfSide(side);
        if (!icon || side > 256) {
            std::fprintf(stderr, "icon_ico: the icon is not made %s pixels wide\n", argv[k]);
            return 2;
        }
        sides.push_back(side);
        images.push_back(bitmap(*icon));
    }

    std::string file;
    put16(file, 0);
    put16(file, 1); // an icon
    put16(file, static_cast<unsigned>(images.size()));
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        // 0 stands for 256.
        file += static_cast<char>(sides[i] & 0xff);
        file += static_cast<char>(sides[i] & 0xff);
        file += '\0'; // no palette
        file += '\0';
        put16(file, 1);
        put16(file, 32);
        put32(file, static_cast<std::uint32_t>(images[i].size()));
        put32(file, offset);
        offset += static_cast<std::uint32_t>(images[i].size());
    }
    for (const std::string& image : images)
        file += image;

    const std::string partial = std::string(argv[1]) + ".partial";
    std::FILE* f = std::fopen(partial.c_str(), "wb");
    const bool written = f && std::fwrite(file.data(), 1, file.size(), f) == file.size();
    std::remove(argv[1]); // Windows renames onto no existing file
    if ((f && std::fclose(f) != 0) || !written || std::rename(partial.c_str(), argv[1]) != 0) {
        std::fprintf(stderr, "icon_ico: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
