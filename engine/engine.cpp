#include "engine/engine.h"

#include <cmath>
#include <string>

namespace arms {

std::int16_t ToInt16(double v)
{
    const double r = std::nearbyint(v); // the default rounding mode: ties to even
    if (!(r >= -32768.0 && r <= 32767.0))
        throw FatalError("overflow", "overflow: a value left the 16-bit range");
    return static_cast<std::int16_t>(r);
}

std::int64_t ToInt64(double v)
{
    const double r = std::nearbyint(v);
    // 2^63 is exactly representable; anything at or beyond it is not an int64.
    if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0))
        throw FatalError("overflow", "overflow: a joint's y left the 64-bit range");
    return static_cast<std::int64_t>(r);
}

std::size_t JointTrailArray::index(int c, int j, int i)
{
    if (c < 0 || c >= Coords || j < 0 || j >= Joints || i < 0 || i >= Arms)
        throw FatalError("range", "range: joint trail index (" + std::to_string(c) + ", " +
                                      std::to_string(j) + ", " + std::to_string(i) + ") is outside");
    return (static_cast<std::size_t>(c) * Joints + j) * Arms + i;
}

Colour LevelsColour(const SceneState& s)
{
    return PackColour(ToInt16(s.RedLevel), ToInt16(s.GreenLevel), s.BlueLevel);
}

void InitialiseScene(const Effect& effect, SceneState& s, float surfaceWidth, float surfaceHeight)
{
    s.ArmCount = effect.arms;
    s.SegmentCount = effect.segments;
    s.SurfaceWidth = surfaceWidth;
    s.SurfaceHeight = ToInt16(surfaceHeight);
    if (effect.stroke == Stroke::Ribbon) {
        const double fillY = effect.trailFillY(s);
        for (int i = 1; i <= s.ArmCount; ++i)
            for (int j = 0; j <= s.SegmentCount; ++j) {
                s.JointTrail(1, j, i) = s.SurfaceWidth / 2;
                s.JointTrail(2, j, i) = fillY;
            }
    }
}

namespace {

void surfaceMode(SurfaceMode mode, Canvas& canvas) // T1
{
    switch (mode) {
    case SurfaceMode::Nothing:
        break;
    case SurfaceMode::Retain:
        canvas.SetRetainedDrawing();
        break;
    case SurfaceMode::ClearThenRetain:
        canvas.ClearSurface();
        canvas.SetRetainedDrawing();
        break;
    }
}

void arm(const Effect& e, SceneState& s, Canvas& canvas, int i)
{
    const Point root = e.root(s, i); // A1
    double x = root.x;
    double y = root.y;
    if (e.armColour)
        e.armColour(s); // A2
    canvas.DrawDot(single(x), single(y), LevelsColour(s)); // A3
    s.Heading = e.baseHeading(s, i);                      // A4

    for (int j = 1; j <= s.SegmentCount; ++j) {
        s.PrevX = x; // S1
        s.PrevY = ToInt64(y);
        if (e.segmentColour)
            e.segmentColour(s, i, j);                 // S2
        const double tau = e.taper(s, j);             // S3
        s.Heading = s.Heading + e.headingStep(s, i, j); // S4
        canvas.SetPenWidth(ToInt16(e.penWidth(tau))); // S5
        const Point d = e.step(s, i);                 // S6
        x = s.PrevX + d.x;
        y = static_cast<double>(s.PrevY) + d.y;
        if (e.stroke == Stroke::Ribbon) { // S7, then S8
            double& trailX = s.JointTrail(1, j, i);
            double& trailY = s.JointTrail(2, j, i);
            canvas.DrawLineBetween(single(trailX), single(trailY), single(x), single(y), LevelsColour(s));
            trailX = x;
            trailY = y;
        } else { // S7
            canvas.DrawLineTo(single(x), single(y), LevelsColour(s));
        }
    }
}

} // namespace

void ArmTick(const Effect& e, SceneState& s, Canvas& canvas)
{
    surfaceMode(e.surfaceMode, canvas); // T1
    const int passes = e.passes.value_or(1); // K
    for (int pass = 0; pass < passes; ++pass) {
        s.Phase = s.Phase + e.phaseStep; // T2
        if (e.phaseTerms)
            e.phaseTerms(s);
        const int arms = e.armBound.value_or(s.ArmCount);
        for (int i = 1; i <= arms; ++i)
            arm(e, s, canvas, i);
    }
}

} // namespace arms
