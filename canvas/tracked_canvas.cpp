#include "canvas/tracked_canvas.h"

#include <algorithm>
#include <cmath>

namespace arms {

TrackedCanvas::TrackedCanvas(int width, int height) : raster_(width, height), coverage_(width, height)
{
    held_.reserve(HeldCapacity);
}

void TrackedCanvas::hold(const Operation& operation)
{
    // Full: paint what is held now rather than grow; later operations
    // still paint over it.
    if (held_.size() == HeldCapacity)
        paintHeld();
    held_.push_back(operation);
}

void TrackedCanvas::dot(float x, float y, int width, Colour colour)
{
    hold({x, y, x, y, width, ToPixel(colour)});
}

void TrackedCanvas::line(float x1, float y1, float x2, float y2, int width, Colour colour)
{
    hold({x1, y1, x2, y2, width, ToPixel(colour)});
}

void TrackedCanvas::clear()
{
    held_.clear();
    heldOnBlack_ = true;
}

void TrackedCanvas::retain(bool created)
{
    // The persistent image starts out black, as a clear leaves the raster.
    if (created)
        clear();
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
// operation: the reach of the pen around its points.
// Empty for an operation wholly off the raster; the whole raster for NaN,
// whose operation paints nothing but is left to the raster to say so.
PixelBounds reachOnRaster(float x1, float y1, float x2, float y2, int width, const Raster& raster)
{
    if (std::isnan(x1) || std::isnan(y1) || std::isnan(x2) || std::isnan(y2))
        return {0, 0, raster.width(), raster.height()};
    const double margin = ReachOfRadius(width / 2.0);
    return {floorInto(std::min<double>(x1, x2) - margin, raster.width()),
            floorInto(std::min<double>(y1, y2) - margin, raster.height()),
            ceilInto(std::max<double>(x1, x2) + margin, raster.width()),
            ceilInto(std::max<double>(y1, y2) + margin, raster.height())};
}

} // namespace

// Last operation first: behind the coverage each one paints only where no
// later one has, and one whose whole reach is covered already, common where
// a picture builds up from many strokes over one another, is passed by.
void TrackedCanvas::paintHeld()
{
    raster_.paintBehind(&coverage_);
    for (auto op = held_.rbegin(); op != held_.rend(); ++op)
        if (!coverage_.covers(reachOnRaster(op->x1, op->y1, op->x2, op->y2, op->width, raster_)))
            raster_.line(op->x1, op->y1, op->x2, op->y2, op->width, op->colour);
    raster_.paintBehind(nullptr);
    changed_.add(coverage_.finish(raster_, heldOnBlack_));
    held_.clear();
    heldOnBlack_ = false;
}

void TrackedCanvas::markAllChanged() { changed_.add({0, 0, raster_.width(), raster_.height()}); }

void TrackedCanvas::resize(int width, int height)
{
    // What was drawn belongs on the raster of the old size.
    paintHeld();
    raster_.resize(width, height);
    coverage_.resize(width, height);
    changed_ = {};
    markAllChanged();
}

PixelRect TrackedCanvas::takeChanged()
{
    if (!held_.empty() || heldOnBlack_)
        paintHeld();
    const PixelBounds b = changed_;
    changed_ = {};
    if (b.empty())
        return {};
    return {b.left, b.top, b.right - b.left, b.bottom - b.top};
}

} // namespace arms
