// tolvane: the ribbons traced by the joints of four arms of four segments,
// lengths growing with sqrt(t), accumulating.

#include "effects/centre_ribbon.h"
#include "effects/colour.h"
#include "effects/effects.h"

namespace arms::effects {

namespace {

constexpr int SegmentCount = 4;  // S
constexpr Bend Bending = {.amplitude = 1.5, .jExponent = 2, .sExponent = 3};
constexpr StepDivisors Steps = {.across = 8, .down = 8};

// No term in t inside the cosines: along each arm the colours differ only by
// j / S, and they drift with the phase through the slow sines alone.
void segmentColour(SceneState& s, int, int j)
{
    const double along = AlongArm(s, j);
    const double wobble = ColourWobble(s.Phase);
    CosineLevels(s, wobble + along, along, along * wobble);
}

} // namespace

const Effect tolvane = CentreRibbon({
    .name = "tolvane",
    .summary = "Ribbons traced by the joints of four arms, sweeping ever wider",
    .segments = SegmentCount,
    .segmentColour = segmentColour,
    .headingStep = ArmRateBend<Bending>,
    .step = GrowingStep<Steps>,
});

} // namespace arms::effects
