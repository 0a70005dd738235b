#pragma once
// The canvas of a window. A thousand ticks a second draw onto it, the screen
// shows it some sixty times a second, so it draws only what will be seen:
// it holds the operations issued since the picture was last shown and
// paints them when it is shown next, front to back, each pixel once. A clear
// drops whatever is held before it. The picture shown is the one a
// RasterCanvas would hold after painting every operation as it came. It
// also reports which part of the raster changed, so that only that part is
// sent to the screen.

#include <cstddef>
#include <vector>

#include "canvas/canvas.h"
#include "canvas/coverage.h"
#include "canvas/raster.h"
#include "canvas/raster_canvas.h"

namespace arms {

// A rectangle of pixels: columns x .. x + width - 1, rows y .. y + height - 1.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool empty() const { return width <= 0 || height <= 0; }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

class TrackedCanvas : public Canvas {
public:
    TrackedCanvas(int width, int height);

    float SurfaceWidth() const override { return static_cast<float>(raster_.width()); }
    float SurfaceHeight() const override { return static_cast<float>(raster_.height()); }

    // The picture as of the last takeChanged() or resize(); what was drawn
    // since is held back until the next.
    const Raster& picture() const { return raster_; }

    // Paints what is held, then returns the part of the raster changed since
    // the last call, inside the raster; empty when nothing changed. The
    // record starts afresh.
    PixelRect takeChanged();

    // The whole raster must be shown again (the screen lost it).
    void markAllChanged();

    // The raster follows a new surface size, keeping what overlaps.
    void resize(int width, int height);

    // Operations held at most; a tick issues a few hundred.
    static constexpr std::size_t HeldCapacity = 8192;

protected:
    void dot(float x, float y, int width, Colour colour) override;
    void line(float x1, float y1, float x2, float y2, int width, Colour colour) override;
    void clear() override;
    void retain(bool created) override;

private:
    // A dot is held as a line of no length, which the raster paints as that dot.
    struct Operation {
        float x1, y1, x2, y2;
        int width;
        Pixel colour;
    };

    void hold(const Operation& operation);
    void paintHeld();

    Raster raster_;
    Coverage coverage_;
    std::vector<Operation> held_;
    // The held operations go onto a black raster: a clear came before them.
    bool heldOnBlack_ = false;
    PixelBounds changed_;
};

} // namespace arms
