#include "tools/png_writer.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "tools/output_file.h"

namespace arms {

namespace {

// Where libpng's bytes go, and why the last write failed: libpng itself
// only knows "Write Error".
struct Sink {
    std::FILE* stream;
    int error = 0;
};

[[noreturn]] void pngError(png_structp, png_const_charp message) { throw std::runtime_error(message); }
void pngWarning(png_structp, png_const_charp) {}

void writeBytes(png_structp png, png_bytep data, png_size_t length)
{
    Sink* sink = static_cast<Sink*>(png_get_io_ptr(png));
    errno = 0;
    if (std::fwrite(data, 1, length, sink->stream) != length) {
        sink->error = errno ? errno : EIO;
        png_error(png, "Write Error");
    }
}

void flushBytes(png_structp) {}

void encode(const Raster& raster, Sink& sink)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    if (!png)
        throw std::runtime_error("cannot start the PNG encoder");
    png_infop info = png_create_info_struct(png);
    struct Guard {
        png_structp* png;
        png_infop* info;
        ~Guard() { png_destroy_write_struct(png, info); }
    } guard{&png, &info};
    if (!info)
        throw std::runtime_error("cannot start the PNG encoder");

    png_set_write_fn(png, &sink, writeBytes, flushBytes);
    png_set_IHDR(png, info, static_cast<png_uint_32>(raster.width()), static_cast<png_uint_32>(raster.height()),
                 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<std::size_t>(raster.width()) * 3);
    for (int y = 0; y < raster.height(); ++y) {
        const Pixel* src = raster.row(y);
        for (int x = 0; x < raster.width(); ++x) {
            row[3 * x] = static_cast<png_byte>(src[x] >> 16);
            row[3 * x + 1] = static_cast<png_byte>(src[x] >> 8);
            row[3 * x + 2] = static_cast<png_byte>(src[x]);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
}

} // namespace

void WritePng(const Raster& raster, const std::string& path)
{
    OutputFile file(path);
    Sink sink{file.stream()};
    try {
        encode(raster, sink);
    } catch (const std::runtime_error& e) {
        if (sink.error != 0)
            file.fail(sink.error);
        throw OutputError(path, std::string("libpng: ") + e.what());
    }
    file.commit();
}

} // namespace arms
