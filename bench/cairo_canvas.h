#pragma once
// The baseline the raster is measured against: the same canvas operations
// drawn through Cairo as they are issued, without anti-aliasing, with round
// caps and joins. Used by the benchmarks only.

#include <cairo.h>

#include "canvas/canvas.h"

namespace arms {

class CairoCanvas : public Canvas {
public:
    CairoCanvas(int width, int height);
    ~CairoCanvas() override;
    CairoCanvas(const CairoCanvas&) = delete;
    CairoCanvas& operator=(const CairoCanvas&) = delete;

    float SurfaceWidth() const override { return static_cast<float>(width_); }
    float SurfaceHeight() const override { return static_cast<float>(height_); }

    // Finishes pending drawing so the pixels can be read: what presenting needs.
    void flush();
    // 0x00RRGGBB pixels, row-major, `stride()` pixels apart.
    const std::uint32_t* pixels() const;
    int stride() const;

protected:
    void dot(float x, float y, int width, Colour colour) override;
    void line(float x1, float y1, float x2, float y2, int width, Colour colour) override;
    void clear() override;
    void retain(bool created) override;

private:
    void source(Colour colour);

    int width_;
    int height_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

} // namespace arms
