#include "canvas/raster_canvas.h"

namespace arms {

void RasterCanvas::dot(float x, float y, int width, Colour colour)
{
    raster_.dot(x, y, width, ToPixel(colour));
}

void RasterCanvas::line(float x1, float y1, float x2, float y2, int width, Colour colour)
{
    raster_.line(x1, y1, x2, y2, width, ToPixel(colour));
}

void RasterCanvas::clear() { raster_.fill(0); }

void RasterCanvas::retain(bool created)
{
    // The persistent image starts out black; the window shows it from now on.
    if (created)
        raster_.fill(0);
}

} // namespace arms
