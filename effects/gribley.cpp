// gribley: eight turning arms of eight segments from the centre, each
// stretched by its own drifting factors, with an almost even pen; a fresh
// frame every tick.

#include "effects/effects.h"
#include "effects/pen.h"
#include "effects/stretched_arms.h"

namespace arms::effects {

namespace {

constexpr int ArmCount = 8;     // A
constexpr int SegmentCount = 8; // S
constexpr Bend Bending = {.amplitude = 1.5, .jExponent = 2, .sExponent = 3};
constexpr TaperedPen Pen = {.base = 13, .taperDivisor = 20};

} // namespace

const Effect gribley = StretchedArms({
    .name = "gribley",
    .summary = "Eight stretched arms of a slowly turning star, one fresh frame per tick",
    .arms = ArmCount,
    .segments = SegmentCount,
    .headingStep = ArmRateBend<Bending>,
    .penWidth = TaperedPenWidth<Pen>,
});

} // namespace arms::effects
