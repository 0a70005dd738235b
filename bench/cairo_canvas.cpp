/*
 * Draws each canvas operation at once into an in-memory Cairo image. Every dot or line sets its
 * own colour, builds a path and uses it up, so neither colour nor path carries over to the next.
 * Call flush() before reading through pixels().
 */
#include "bench/cairo_canvas.h"

#include <cmath>

#include "canvas/raster.h"

namespace arms {

namespace {
// Cairo puts pixel centres at half-integers, the raster at integers.
constexpr double Shift = 0.5;
} // namespace

// surface_ has to be declared before cr_, since the context is created from it.
CairoCanvas::CairoCanvas(int width, int height)
    : width_(width), height_(height), surface_(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height)),
      cr_(cairo_create(surface_))
{
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    clear();
}

CairoCanvas::~CairoCanvas()
{
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

void CairoCanvas::flush() { cairo_surface_flush(surface_); }

const std::uint32_t* CairoCanvas::pixels() const
{
    return reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface_));
}

// Cairo gives the stride in bytes, and an RGB24 pixel takes four.
int CairoCanvas::stride() const { return cairo_image_surface_get_stride(surface_) / 4; }

void CairoCanvas::source(Colour c)
{
    // Red sits in the low byte: 0x0000ff gives (1, 0, 0), pure red.
    cairo_set_source_rgb(cr_, (c & 0xff) / 255.0, ((c >> 8) & 0xff) / 255.0, ((c >> 16) & 0xff) / 255.0);
}

void CairoCanvas::dot(float x, float y, int width, Colour colour)
{
    source(colour);
    // A unit rectangle on whole coordinates fills exactly one pixel.
    if (width == 1)
        cairo_rectangle(cr_, PixelHolding(x), PixelHolding(y), 1, 1);
    else
        cairo_arc(cr_, x + Shift, y + Shift, width / 2.0, 0, 2 * M_PI);
    cairo_fill(cr_);
}

void CairoCanvas::line(float x1, float y1, float x2, float y2, int width, Colour colour)
{
    source(colour);
    cairo_set_line_width(cr_, width);
    cairo_move_to(cr_, x1 + Shift, y1 + Shift);
    cairo_line_to(cr_, x2 + Shift, y2 + Shift);
    cairo_stroke(cr_);
}

void CairoCanvas::clear()
{
    cairo_set_source_rgb(cr_, 0, 0, 0);
    cairo_paint(cr_);
}

void CairoCanvas::retain(bool created)
{
    if (created)
        clear();
}

} // namespace arms
