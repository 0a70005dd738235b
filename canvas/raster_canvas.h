#pragma once
// The canvas that paints: the six operations on a raster of the surface's size.

#include "canvas/canvas.h"
#include "canvas/raster.h"

namespace arms {

// 0x00RRGGBB for a packed colour (red in the low byte).
inline Pixel ToPixel(Colour c)
{
    return ((c & 0xffu) << 16) | (c & 0xff00u) | ((c >> 16) & 0xffu);
}

class RasterCanvas : public Canvas {
public:
    RasterCanvas(int width, int height) : raster_(width, height) {}

    float SurfaceWidth() const override { return static_cast<float>(raster_.width()); }
    float SurfaceHeight() const override { return static_cast<float>(raster_.height()); }

    const Raster& picture() const { return raster_; }
    Raster& picture() { return raster_; }

protected:
    void dot(float x, float y, int width, Colour colour) override;
    void line(float x1, float y1, float x2, float y2, int width, Colour colour) override;
    void clear() override;
    void retain(bool created) override;

private:
    Raster raster_;
};

} // namespace arms
