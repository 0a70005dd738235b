// yelvin: one arm of eight segments from the centre, one colour per tick,
// drawn straight onto the window and accumulating.

#include "effects/colour.h"
#include "effects/effects.h"
#include "effects/geometry.h"
#include "effects/pen.h"

namespace arms::effects {

namespace {

constexpr int ArmCount = 5;      // A; enters only the base heading
constexpr int SegmentCount = 8;  // S
constexpr double PhaseStep = 0.1;
constexpr int ArmLoopBound = 1;  // one arm is drawn, not A
constexpr Bend Bending = {.amplitude = 0.1, .jExponent = 3, .sExponent = 3};
constexpr TaperedPen Pen = {.base = 1, .taperDivisor = 5};
constexpr int SegmentLengthDivisor = 3; // segment length H / (3 S)

} // namespace

const Effect yelvin = {
    .name = "yelvin",
    .summary = "A single curling arm that paints overlapping strokes around the centre",
    .arms = ArmCount,
    .segments = SegmentCount,
    .stroke = Stroke::Chained,
    .trailFillY = nullptr,
    .surfaceMode = SurfaceMode::Nothing,
    .passes = std::nullopt,
    .phaseStep = PhaseStep,
    .armBound = ArmLoopBound,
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
