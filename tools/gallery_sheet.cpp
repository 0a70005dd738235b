#include "tools/gallery_sheet.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <cairo.h>

namespace arms {

namespace {

// Which source samples output sample k of `to` covers when `from` samples
// are spread over the same length, and by how much each counts.
struct Footprint {
    int first;
    std::vector<double> weights; // summing to 1
};

std::vector<Footprint> footprints(int from, int to)
{
    std::vector<Footprint> out(static_cast<std::size_t>(to));
    const double ratio = static_cast<double>(from) / to;
    for (int k = 0; k < to; ++k) {
        const double lo = k * ratio;
        const double hi = (k + 1) * ratio;
        const int first = static_cast<int>(std::floor(lo));
        const int last = std::min(from - 1, static_cast<int>(std::ceil(hi)) - 1);
        out[k].first = first;
        for (int s = first; s <= last; ++s)
            out[k].weights.push_back((std::min<double>(hi, s + 1) - std::max<double>(lo, s)) / ratio);
    }
    return out;
}

double channel(Pixel p, int c) { return static_cast<double>((p >> (8 * c)) & 0xffu); }

// Sheet layout, in pixels.
constexpr int Gap = 4;
constexpr Pixel GapGrey = 0x404040;
constexpr Pixel LabelGrey = 0xd8d8d8;

// The strip beneath a tile: 15 pixels for tiles up to 239 high, and as much
// again for every further 120.
int stripHeight(int tileHeight) { return 15 * std::max(1, tileHeight / 120); }

void fillRect(Raster& r, int x0, int y0, int w, int h, Pixel colour)
{
    for (int y = std::max(0, y0); y < std::min(r.height(), y0 + h); ++y)
        for (int x = std::max(0, x0); x < std::min(r.width(), x0 + w); ++x)
            r.row(y)[x] = colour;
}

} // namespace

Raster Resample(const Raster& from, int width, int height)
{
    const std::vector<Footprint> across = footprints(from.width(), width);
    const std::vector<Footprint> down = footprints(from.height(), height);

    // Across first, into three doubles a pixel, then down.
    std::vector<double> rows(static_cast<std::size_t>(width) * from.height() * 3, 0.0);
    for (int y = 0; y < from.height(); ++y) {
        const Pixel* src = from.row(y);
        for (int x = 0; x < width; ++x) {
            const Footprint& f = across[x];
            for (std::size_t s = 0; s < f.weights.size(); ++s)
                for (int c = 0; c < 3; ++c)
                    rows[(static_cast<std::size_t>(y) * width + x) * 3 + c] +=
                        f.weights[s] * channel(src[f.first + s], c);
        }
    }
    Raster out(width, height);
    for (int y = 0; y < height; ++y) {
        const Footprint& f = down[y];
        for (int x = 0; x < width; ++x) {
            Pixel p = 0;
            for (int c = 0; c < 3; ++c) {
                double sum = 0.0;
                for (std::size_t s = 0; s < f.weights.size(); ++s)
                    sum += f.weights[s] * rows[((f.first + s) * width + x) * 3 + c];
                const long level = std::clamp(std::lround(sum), 0L, 255L);
                p |= static_cast<Pixel>(level) << (8 * c);
            }
            out.row(y)[x] = p;
        }
    }
    return out;
}

void DrawLabel(Raster& raster, int centreX, int top, int height, std::string_view text, Pixel colour)
{
    // Cairo's RGB24 is the raster's own layout: 32 bits a pixel, 0x00RRGGBB in
    // native byte order, rows packed.
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(raster.row(0)), CAIRO_FORMAT_RGB24,
                                            raster.width(), raster.height(), raster.width() * 4);
    cairo_t* cr = cairo_create(surface);
    cairo_rectangle(cr, 0, top, raster.width(), height);
    cairo_clip(cr);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 0.6 * height);
    cairo_set_source_rgb(cr, ((colour >> 16) & 0xff) / 255.0, ((colour >> 8) & 0xff) / 255.0,
                         (colour & 0xff) / 255.0);
    const std::string label(text);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, label.c_str(), &extents);
    cairo_font_extents_t font;
    cairo_font_extents(cr, &font);
    // Centred across; the font's ascent and descent centred down, so that every
    // label sits on the same baseline.
    cairo_move_to(cr, centreX - (extents.x_advance / 2),
                  top + ((height - (font.ascent + font.descent)) / 2) + font.ascent);
    cairo_show_text(cr, label.c_str());
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    // Cairo may set the byte RGB24 leaves unused; the raster's is always 0.
    for (int y = std::max(top, 0); y < std::min(top + height, raster.height()); ++y)
        for (Pixel* p = raster.row(y); p != raster.row(y) + raster.width(); ++p)
            *p &= 0x00ffffffu;
}

Raster ContactSheet(const std::vector<Tile>& tiles, int columns)
{
    if (tiles.empty() || columns < 1)
        throw std::invalid_argument("a contact sheet needs at least one tile and one column");
    const int tileWidth = tiles[0].picture.width();
    const int tileHeight = tiles[0].picture.height();
    for (const Tile& t : tiles)
        if (t.picture.width() != tileWidth || t.picture.height() != tileHeight)
            throw std::invalid_argument("the tiles of a contact sheet must all be the same size");

    const int count = static_cast<int>(tiles.size());
    const int across = std::min(columns, count);
    const int down = (count + across - 1) / across;
    const int strip = stripHeight(tileHeight);
    const int cellHeight = tileHeight + strip;

    Raster sheet(across * tileWidth + (across + 1) * Gap, down * cellHeight + (down + 1) * Gap);
    sheet.fill(GapGrey);
    for (int k = 0; k < count; ++k) {
        const int left = Gap + (k % across) * (tileWidth + Gap);
        const int top = Gap + (k / across) * (cellHeight + Gap);
        for (int y = 0; y < tileHeight; ++y)
            std::copy_n(tiles[k].picture.row(y), tileWidth, sheet.row(top + y) + left);
        fillRect(sheet, left, top + tileHeight, tileWidth, strip, 0);
        DrawLabel(sheet, left + tileWidth / 2, top + tileHeight, strip, tiles[k].label, LabelGrey);
    }
    return sheet;
}

} // namespace arms
