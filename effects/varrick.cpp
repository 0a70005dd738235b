// varrick: the ribbons traced by the joints of four arms of two segments,
// accumulating; tolvane's two-joint sibling, with briskly cycling colours and
// steps 2.5 times shorter at the same phase.

#include "effects/centre_ribbon.h"
#include "effects/colour.h"
#include "effects/effects.h"

namespace arms::effects {

namespace {

constexpr int SegmentCount = 2;  // S
constexpr StepDivisors Steps = {.across = 40, .down = 40}; // steps 2.5 times tolvane's
constexpr Bend Bending = {.amplitude = 1.5, .jExponent = 2, .sExponent = 3};

} // namespace

const Effect varrick = CentreRibbon({
    .name = "varrick",
    .summary = "Ribbons traced by the joints of four short arms in briskly cycling colours",
    .segments = SegmentCount,
    .segmentColour = CyclingColour,
    .headingStep = DriftingBend<Bending>,
    .step = GrowingStep<Steps>,
});

} // namespace arms::effects
