#pragma once
// canvas/: the platform-free drawing core, on the standard library alone. The
// Canvas here is the drawing surface every effect draws through; the raster
// beneath it (raster.h: the pixel rule), the canvas that paints it
// (raster_canvas.h), the window's deferred canvas that paints each pixel once
// (tracked_canvas.h, coverage.h) and tells which tiles changed (damage.h)
// and the fatal error (fatal.h) complete it.
// The engine, the frame, the tools and the tests build on it.
//
// Canvas keeps the state the surface rules give (pen position, pen width,
// retained drawing) and checks every setting; what a drawing operation does
// with pixels is up to the concrete canvas: the raster canvas paints, the
// trace canvas prints, the bench canvases measure.

#include <cstdint>

namespace arms {

// A packed 24-bit colour: red in bits 0..7, green in 8..15, blue in 16..23.
using Colour = std::uint32_t;

// r + 256 g + 65536 b, each channel limited to 0..255.
Colour PackColour(int r, int g, int b);

constexpr int MinPenWidth = 1;
constexpr int MaxPenWidth = 32767;

class Canvas {
public:
    virtual ~Canvas() = default;

    // Plots one dot as wide as the pen, centred on (x, y); the pen moves there.
    void DrawDot(float x, float y, Colour colour);
    // A line of the pen's width from the pen position to (x, y); the pen moves there.
    void DrawLineTo(float x, float y, Colour colour);
    // A line of the pen's width from (x1, y1) to (x2, y2); the pen moves to (x2, y2).
    void DrawLineBetween(float x1, float y1, float x2, float y2, Colour colour);
    // Width in pixels, 1..32767; anything else is the fatal "invalid-setting" error.
    void SetPenWidth(int width);
    // Fills the whole surface with black; the pen moves to (0, 0).
    void ClearSurface();
    // Switches retained drawing on. The first call creates the persistent
    // image, filled with black; later calls change nothing.
    void SetRetainedDrawing();

    // The surface size in pixels, as single-precision values.
    virtual float SurfaceWidth() const = 0;
    virtual float SurfaceHeight() const = 0;

    float penX() const { return penX_; }
    float penY() const { return penY_; }
    int penWidth() const { return penWidth_; }
    bool retained() const { return retained_; }

protected:
    // What a concrete canvas does with each operation, after the rules above
    // have been applied. width is the pen width in force.
    virtual void dot(float x, float y, int width, Colour colour) = 0;
    virtual void line(float x1, float y1, float x2, float y2, int width, Colour colour) = 0;
    // DrawLineTo's line, from the pen position; a canvas that must tell the
    // two operations apart overrides it.
    virtual void lineTo(float fromX, float fromY, float x, float y, int width, Colour colour)
    {
        line(fromX, fromY, x, y, width, colour);
    }
    virtual void clear() = 0;
    // created: this call switched retained drawing on for the first time.
    virtual void retain(bool created) = 0;
    // Told of every valid SetPenWidth call, including repeats of the same width.
    virtual void penWidthSet(int /*width*/) {}

private:
    float penX_ = 0.0f;
    float penY_ = 0.0f;
    int penWidth_ = 1;
    bool retained_ = false;
};

} // namespace arms
