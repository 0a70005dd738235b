/*
 * Applies the pen and setting rules and leaves the pixels to the concrete canvas's virtual hooks;
 * the pen moves only after the hook has returned.
 */
#include "canvas/canvas.h"

#include <algorithm>
#include <string>

#include "canvas/fatal.h"

namespace arms {

namespace {
int channel(int level) { return std::clamp(level, 0, 255); }
} // namespace

Colour PackColour(int r, int g, int b)
{
    // PackColour(300, -5, 2) gives 255 + 0 + 131072 = 131327.
    return static_cast<Colour>(channel(r) + 256 * channel(g) + 65536 * channel(b));
}

void Canvas::DrawDot(float x, float y, Colour colour)
{
    dot(x, y, penWidth_, colour);
    penX_ = x;
    penY_ = y;
}

void Canvas::DrawLineTo(float x, float y, Colour colour)
{
    lineTo(penX_, penY_, x, y, penWidth_, colour);
    penX_ = x;
    penY_ = y;
}

void Canvas::DrawLineBetween(float x1, float y1, float x2, float y2, Colour colour)
{
    line(x1, y1, x2, y2, penWidth_, colour);
    penX_ = x2;
    penY_ = y2;
}

void Canvas::SetPenWidth(int width)
{
    // Checked before storing, so a rejected width leaves the old one in force.
    if (width < MinPenWidth || width > MaxPenWidth)
        throw FatalError("invalid-setting", "invalid pen width " + std::to_string(width));
    penWidth_ = width;
    penWidthSet(width);
}

void Canvas::ClearSurface()
{
    clear();
    penX_ = 0.0f;
    penY_ = 0.0f;
}

void Canvas::SetRetainedDrawing()
{
    // Read before the flag is set, so only the first call passes true.
    const bool created = !retained_;
    retained_ = true;
    retain(created);
}

} // namespace arms
