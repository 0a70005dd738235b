// plessing: five thick, shaded arms of eighteen segments from the centre,
// coloured per segment, redrawn from a cleared surface at every tick.

#include "effects/colour.h"
#include "effects/effects.h"
#include "effects/geometry.h"
#include "effects/pen.h"

namespace arms::effects {

namespace {

constexpr int ArmCount = 5;      // A
constexpr int SegmentCount = 18; // S
constexpr double PhaseStep = 0.2;
constexpr Bend Bending = {.amplitude = 1.5, .jExponent = 2, .sExponent = 3};
constexpr TaperedPen Pen = {.base = 13, .taperDivisor = 2};
constexpr int SegmentLengthDivisor = 2; // segment length H / (2 S)
constexpr double GreenAmplitude = 28;    // green keeps near the middle

// Every level is shifted along the arm by (pi' j) / S, so the same segment of
// every arm has the same colour.
void segmentColour(SceneState& s, int, int j)
{
    const double t = s.Phase;
    const double shift = HalfPeriodAlongArm(s, j);
    CosineLevels(s, t + shift, (t / 13) + shift, (t / 2) + shift, GreenAmplitude);
}

} // namespace

const Effect plessing = {
    .name = "plessing",
    .summary = "A five-armed star of thick shaded arms, one fresh frame per tick",
    .arms = ArmCount,
    .segments = SegmentCount,
    .stroke = Stroke::Chained,
    .trailFillY = nullptr,
    .surfaceMode = SurfaceMode::ClearThenRetain,
    .passes = std::nullopt,
    .phaseStep = PhaseStep,
    .armBound = std::nullopt,
    .phaseTerms = nullptr,
    .root = CentreRoot,
    .armColour = nullptr,
    .baseHeading = SpreadHeading,
    .segmentColour = segmentColour,
    .taper = StraightTaper,
    .headingStep = TravellingBend<Bending>,
    .penWidth = TaperedPenWidth<Pen>,
    .step = StraightStep<SegmentLengthDivisor>,
};

} // namespace arms::effects
