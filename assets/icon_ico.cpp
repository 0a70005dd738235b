// icon_ico FILE.ico: the application icon as a Windows icon file, for the
// programs' resources: the painted 64 x 64 and, averaged down from it, the
// 32 and 16 pixel sizes the desktop shows in lists.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "assets/icon.h"

namespace {

struct Image {
    int side;
    std::vector<std::uint32_t> argb; // rows from the top
};

// Each pixel the mean of a block of the icon, colour weighted by opacity.
Image shrunk(const arms::IconImage& icon, int side)
{
    const int block = icon.width / side;
    Image out{side, {}};
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            unsigned long a = 0, r = 0, g = 0, b = 0;
            for (int sy = y * block; sy < (y + 1) * block; ++sy)
                for (int sx = x * block; sx < (x + 1) * block; ++sx) {
                    const std::uint32_t p = icon.argb[static_cast<std::size_t>(sy) * icon.width + sx];
                    const unsigned long alpha = p >> 24;
                    a += alpha;
                    r += alpha * ((p >> 16) & 0xff);
                    g += alpha * ((p >> 8) & 0xff);
                    b += alpha * (p & 0xff);
                }
            const unsigned long n = static_cast<unsigned long>(block) * block;
            out.argb.push_back(a == 0 ? 0
                                      : static_cast<std::uint32_t>(a / n) << 24 | static_cast<std::uint32_t>(r / a) << 16 |
                                            static_cast<std::uint32_t>(g / a) << 8 | static_cast<std::uint32_t>(b / a));
        }
    return out;
}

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
std::string bitmap(const Image& image)
{
    const int maskRow = (image.side + 31) / 32 * 4;
    std::string out;
    put32(out, 40);
    put32(out, static_cast<std::uint32_t>(image.side));
    put32(out, static_cast<std::uint32_t>(2 * image.side)); // colours and mask
    put16(out, 1);
    put16(out, 32);
    put32(out, 0);
    put32(out, static_cast<std::uint32_t>(image.side * image.side * 4 + maskRow * image.side));
    for (int i = 0; i < 4; ++i)
        put32(out, 0);
    for (int y = image.side - 1; y >= 0; --y)
        for (int x = 0; x < image.side; ++x)
            put32(out, image.argb[static_cast<std::size_t>(y) * image.side + x]);
    for (int y = image.side - 1; y >= 0; --y) {
        std::string row(static_cast<std::size_t>(maskRow), '\0');
        for (int x = 0; x < image.side; ++x)
            if ((image.argb[static_cast<std::size_t>(y) * image.side + x] >> 24) == 0)
                row[static_cast<std::size_t>(x / 8)] |= static_cast<char>(0x80 >> (x % 8));
        out += row;
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: icon_ico FILE.ico\n");
        return 2;
    }
    const arms::IconImage& icon = arms::ApplicationIcon;
    const int sides[] = {icon.width, 32, 16};
    std::vector<std::string> images;
    for (int side : sides)
        images.push_back(bitmap(shrunk(icon, side)));

    std::string file;
    put16(file, 0);
    put16(file, 1); // an icon
    put16(file, static_cast<unsigned>(images.size()));
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        file += static_cast<char>(sides[i]);
        file += static_cast<char>(sides[i]);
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
