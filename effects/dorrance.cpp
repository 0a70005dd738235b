// dorrance: five symmetric arms of eight segments from the centre, one colour
// per tick, drawn straight onto the window and accumulating.

#include "effects/colour.h"
#include "effects/effects.h"
#include "effects/geometry.h"
#include "effects/pen.h"

namespace arms::effects {

namespace {

constexpr int ArmCount = 5;      // A
constexpr int SegmentCount = 8;  // S
constexpr double PhaseStep = 0.5;
constexpr Bend Bending = {.amplitude = 0.3, .jExponent = 2, .sExponent = 2};
constexpr TaperedPen Pen = {.base = 1, .taperDivisor = 5};
constexpr int SegmentLengthDivisor = 2; // segment length H / (2 S)

} // namespace

const Effect dorrance = {
    .name = "dorrance",
    .summary = "Five whirling arms of a star, one colour per tick, accumulating",
    .arms = ArmCount,
    .segments = SegmentCount,
    .stroke = Stroke::Chained,
    .trailFillY = nullptr,
    .surfaceMode = SurfaceMode::Nothing,
    .passes = std::nullopt,
    .phaseStep = PhaseStep,
    .armBound = std::nullopt,
    .phaseTerms = nullptr,
    .root = CentreRoot,
    .armColour = SineArmColour,
    .baseHeading = SpreadHeading,
    .segmentColour = nullptr,
    .taper = StraightTaper,
    .headingStep = TravellingBend<Bending>,
    .penWidth = TaperedPenWidth<Pen>,
    .step = StraightStep<SegmentLengthDivisor>,
};

} // namespace arms::effects
