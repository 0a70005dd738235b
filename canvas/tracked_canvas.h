#pragma once
// The canvas of a window. A thousand ticks a second draw onto it, the screen
// shows it some sixty times a second, so it draws only what will be seen:
// it holds the operations issued since the picture was last shown and
// paints them when it is shown next, front to back, each pixel once. A clear
// drops whatever is held before it. The picture shown is the one a
// RasterCanvas would hold after painting every operation as it came. It
// also reports which tiles of the raster changed, so that only those are
// sent to the screen.
//
// Holding and painting are apart, so that the window can paint on a thread
// of its own while the ticks go on: a HoldingCanvas collects the operations
// into a HeldBatch, a WindowPicture paints batches. TrackedCanvas is both in
// one, for a single thread.

#include <cstddef>
#include <vector>

#include "canvas/canvas.h"
#include "canvas/coverage.h"
#include "canvas/damage.h"
#include "canvas/raster.h"
#include "canvas/raster_canvas.h"

namespace arms {

// A dot is held as a line of no length, which the raster paints as that dot.
struct HeldOperation {
    float x1, y1, x2, y2;
    int width;
    Pixel colour;
};

// The operations issued since the last painting, in their order.
struct HeldBatch {
    std::vector<HeldOperation> operations;
    // The operations go onto a black raster: a clear came before them.
    bool onBlack = false;

    bool empty() const { return operations.empty() && !onBlack; }
    void clear()
    {
        operations.clear();
        onBlack = false;
    }
};

// The canvas the ticks draw on: it only holds what they issue.
class HoldingCanvas : public Canvas {
public:
    HoldingCanvas(int width, int height);

    float SurfaceWidth() const override { return static_cast<float>(width_); }
    float SurfaceHeight() const override { return static_cast<float>(height_); }

    HeldBatch& held() { return held_; }
    void resize(int width, int height);

    // Operations held before they are to be painted; a tick issues a few
    // hundred.
    static constexpr std::size_t HeldCapacity = 8192;

protected:
    // The batch holds a multiple of HeldCapacity operations: have it
    // painted and emptied, or leave it to grow where it cannot be painted
    // yet.
    virtual void heldFull() = 0;

    void dot(float x, float y, int width, Colour colour) override;
    void line(float x1, float y1, float x2, float y2, int width, Colour colour) override;
    void clear() override;
    void retain(bool created) override;

private:
    void hold(const HeldOperation& operation);

    int width_;
    int height_;
    HeldBatch held_;
};

// The picture a window shows, painted a batch at a time, and the tiles that
// changed since it was last asked.
class WindowPicture {
public:
    // The raster on the heap.
    WindowPicture(int width, int height);
    // A band of the surface's rows (raster.h), each pixel as the whole
    // surface's picture has it; the tiles changed count from the band's
    // first row.
    WindowPicture(int width, const RowBand& band);
    // The band of surface's own rows (Raster(Raster&, band)); the first
    // drawnRows of them, drawnWidth pixels across, may hold drawn pixels
    // already (what the surface kept through a resize).
    WindowPicture(Raster& surface, const RowBand& band, int drawnWidth, int drawnRows);

    const Raster& raster() const { return raster_; }
    // What the raster wrote since the last call (Raster::takeWrites).
    Writes takeWrites() { return raster_.takeWrites(); }

    // Paints the batch front to back and empties it.
    void paint(HeldBatch& batch);
    // Paints the batch and leaves it as it is, for the other bands of the
    // surface to paint too.
    void paintKept(const HeldBatch& batch);

    // The whole raster must be shown again (the screen lost it).
    void markAllChanged() { changed_.addAll(); }

    // The raster follows a new surface size, keeping what overlaps; all of
    // it counts as changed. A band becomes the whole surface.
    void resize(int width, int height);

    // The tiles changed since the last call; the record starts afresh.
    Damage takeChanged();

    // Operations painted so far, those passed by as covered left out.
    long long shapesPainted() const { return shapesPainted_; }

private:
    Raster raster_;
    Coverage coverage_;
    Damage changed_;
    long long shapesPainted_ = 0;
};

class TrackedCanvas : public HoldingCanvas {
public:
    TrackedCanvas(int width, int height) : HoldingCanvas(width, height), picture_(width, height) {}
    // Draws on a surface width x band.surfaceHeight and shows the band's rows.
    TrackedCanvas(int width, const RowBand& band) : HoldingCanvas(width, band.surfaceHeight), picture_(width, band) {}

    // The picture as of the last takeChanged() or resize(); what was drawn
    // since is held back until the next.
    const Raster& picture() const { return picture_.raster(); }

    // Paints what is held, then returns the tiles changed since the last
    // call; empty when nothing changed. The record starts afresh.
    Damage takeChanged();

    void markAllChanged() { picture_.markAllChanged(); }

    // WindowPicture::shapesPainted.
    long long shapesPainted() const { return picture_.shapesPainted(); }

    // The raster follows a new surface size, keeping what overlaps; a band
    // becomes the whole surface.
    void resize(int width, int height);

protected:
    void heldFull() override { picture_.paint(held()); }

private:
    WindowPicture picture_;
};

} // namespace arms
