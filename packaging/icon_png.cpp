// arms_icon_png DIR: the application icon the programs carry, in every size
// it is made in, as the PNGs with an alpha channel that desktop menus and
// software centres show: DIR/SIDExSIDE/apps/arms.png, a hicolor theme's tree.

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "assets/icon.h"

namespace {

// libpng reports through these; an exception unwinds out of the encoder.
[[noreturn]] void stopEncoding(png_structp, png_const_charp message) { throw std::runtime_error(message); }
void ignoreWarning(png_structp, png_const_charp) {}

void encode(const arms::IconImage& icon, std::FILE* f)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, stopEncoding, ignoreWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    struct Guard {
        png_structp* png;
        png_infop* info;
        ~Guard() { png_destroy_write_struct(png, info); }
    } guard{&png, &info};
    if (!png || !info)
        throw std::runtime_error("cannot start the PNG encoder");

    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(icon.width), static_cast<png_uint_32>(icon.height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<std::size_t>(icon.width) * 4);
    for (int y = 0; y < icon.height; ++y) {
        for (int x = 0; x < icon.width; ++x) {
            const std::uint32_t argb = icon.argb[static_cast<std::size_t>(y) * icon.width + x];
            row[4 * x] = static_cast<png_byte>(argb >> 16);
            row[4 * x + 1] = static_cast<png_byte>(argb >> 8);
            row[4 * x + 2] = static_cast<png_byte>(argb);
            row[4 * x + 3] = static_cast<png_byte>(argb >> 24);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
}

// Written beside the target and renamed into place: never half a file.
void write(const arms::IconImage& icon, const std::string& path)
{
    const std::string partial = path + ".partial";
    try {
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(partial.c_str(), "wb"), std::fclose);
        if (!file)
            throw std::runtime_error("cannot open it");
        encode(icon, file.get());
        if (std::fclose(file.release()) != 0 || std::rename(partial.c_str(), path.c_str()) != 0)
            throw std::runtime_error("cannot finish it");
    } catch (const std::exception&) {
        std::remove(partial.c_str());
        throw;
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: arms_icon_png DIR\n");
        return 2;
    }
    for (const arms::IconImage& icon : arms::ApplicationIcons) {
        const std::string size = std::to_string(icon.width) + "x" + std::to_string(icon.height);
        const std::filesystem::path folder = std::filesystem::path(argv[1]) / size / "apps";
        const std::string path = (folder / "arms.png").string();
        try {
            std::filesystem::create_directories(folder);
            write(icon, path);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "arms_icon_png: cannot write %s: %s\n", path.c_str(), e.what());
            return 1;
        }
    }
    return 0;
}
