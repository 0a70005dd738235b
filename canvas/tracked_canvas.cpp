#include "canvas/tracked_canvas.h"

#include <algorithm>
#include <cmath>

namespace arms {

HoldingCanvas::HoldingCanvas(int width, int height) : width_(width), height_(height)
{
    held_.operations.reserve(HeldCapacity);
}

void HoldingCanvas::hold(const HeldOperation& operation)
{
    // Full: have what is held painted now; later operations still paint
    // over it.
    const std::size_t held = held_.operations.size();
    if (held >= HeldCapacity && held % HeldCapacity == 0)
        heldFull();
    held_.operations.push_back(operation);
}

void HoldingCanvas::dot(float x, float y, int width, Colour colour)
{
    hold({x, y, x, y, width, ToPixel(colour)});
}

void HoldingCanvas::line(float x1, float y1, float x2, float y2, int width, Colour colour)
{
    hold({x1, y1, x2, y2, width, ToPixel(colour)});
}

void HoldingCanvas::clear()
{
    held_.operations.clear();
    held_.onBlack = true;
}

void HoldingCanvas::retain(bool created)
{
    // The persistent image starts out black, as a clear leaves the raster.
    if (created)
        clear();
}

void HoldingCanvas::resize(int width, int height)
{
    width_ = width;
    height_ = height;
}

namespace {

// clamp(floor(v), 0, limit) and clamp(ceil(v), 0, limit), clamped while
// still doubles, so that the conversion fits, and without a call into the
// maths library.
int floorInto(double v, int limit)
{
    if (!(v > 0.0))
        return 0;
    return v < limit ? static_cast<int>(v) : limit;
}

int ceilInto(double v, int limit)
{
    if (!(v > 0.0))
        return 0;
    if (!(v < limit))
        return limit;
    return FirstCentreFromNonNegative(v);
}

// A box, on the raster, that holds every pixel the raster may paint for the
// operation: the reach of the pen around its points, found on the surface
// and cut to the rows the raster holds.
// Empty for an operation wholly off the raster; the whole raster for NaN,
// whose operation paints nothing but is left to the raster to say so.
PixelBounds reachOnRaster(float x1, float y1, float x2, float y2, int width, const Raster& raster)
{
    if (std::isnan(x1) || std::isnan(y1) || std::isnan(x2) || std::isnan(y2))
        return {0, 0, raster.width(), raster.height()};
    const double margin = ReachOfRadius(width / 2.0);
    const int top = raster.bandTop();
    const int surface = raster.surfaceHeight();
    return {floorInto(std::min<double>(x1, x2) - margin, raster.width()),
            std::max(floorInto(std::min<double>(y1, y2) - margin, surface), top) - top,
            ceilInto(std::max<double>(x1, x2) + margin, raster.width()),
            std::min(ceilInto(std::max<double>(y1, y2) + margin, surface), top + raster.height()) - top};
}

} // namespace

WindowPicture::WindowPicture(int width, int height)
    : raster_(width, height), coverage_(width, height), changed_(width, height)
{
}

WindowPicture::WindowPicture(int width, const RowBand& band)
    : raster_(width, band), coverage_(width, band.rows), changed_(width, band.rows)
{
}

WindowPicture::WindowPicture(Raster& surface, const RowBand& band, int drawnWidth, int drawnRows)
    : raster_(surface, band), coverage_(surface.width(), band.rows), changed_(surface.width(), band.rows)
{
    coverage_.mayBeDrawn(drawnWidth, drawnRows);
}

// Last operation first: behind the coverage each one paints only where no
// later one has, and one whose whole reach is covered already, common where
// a picture builds up from many strokes over one another, is passed by.
void WindowPicture::paint(HeldBatch& batch)
{
    paintKept(batch);
    batch.clear();
}

void WindowPicture::paintKept(const HeldBatch& batch)
{
    if (batch.empty())
        return;
    raster_.paintBehind(&coverage_);
    for (auto op = batch.operations.rbegin(); op != batch.operations.rend(); ++op)
        if (!coverage_.covers(reachOnRaster(op->x1, op->y1, op->x2, op->y2, op->width, raster_))) {
            raster_.line(op->x1, op->y1, op->x2, op->y2, op->width, op->colour);
            ++shapesPainted_;
        }
    raster_.paintBehind(nullptr);
    coverage_.finish(raster_, batch.onBlack, changed_);
}

void WindowPicture::resize(int width, int height)
{
    raster_.resize(width, height);
    coverage_.resize(width, height);
    changed_.resize(width, height);
    markAllChanged();
}

Damage WindowPicture::takeChanged()
{
    Damage taken = changed_;
    changed_.clear();
    return taken;
}

Damage TrackedCanvas::takeChanged()
{
    picture_.paint(held());
    return picture_.takeChanged();
}

void TrackedCanvas::resize(int width, int height)
{
    // What was drawn belongs on the raster of the old size.
    picture_.paint(held());
    picture_.resize(width, height);
    HoldingCanvas::resize(width, height);
}

} // namespace arms
