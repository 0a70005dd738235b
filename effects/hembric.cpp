// hembric: four long, wide arms of twenty-eight segments from the centre,
// turning and stretched like gribley's, whose tips swell and shrink with the
// phase; a fresh frame every tick.

#include "effects/effects.h"
#include "effects/pen.h"
#include "effects/stretched_arms.h"

namespace arms::effects {

namespace {

constexpr int ArmCount = 4;      // A
constexpr int SegmentCount = 28; // S
constexpr Bend Bending = {.amplitude = 5.5, .jExponent = 2, .sExponent = 3};
// The tips thin out to a pixel when the taper passes 0 and swell again beyond it.
constexpr SquaredPen Pen = {.base = 1, .squareDivisor = 80};

} // namespace

const Effect hembric = StretchedArms({
    .name = "hembric",
    .summary = "Four fat tentacles of a slowly turning star, one fresh frame per tick",
    .arms = ArmCount,
    .segments = SegmentCount,
    .headingStep = ArmRateBend<Bending>,
    .penWidth = SquaredPenWidth<Pen>,
});

} // namespace arms::effects
