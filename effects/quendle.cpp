// quendle: five arms of 22 segments from roots on the vertical centre line
// that rise towards mid-height and swing ever wider, a fresh frame every tick.

#include <cmath>

#include "effects/colour.h"
#include "effects/effects.h"
#include "effects/geometry.h"
#include "effects/pen.h"

namespace arms::effects {

namespace {

constexpr int ArmCount = 5;       // A
constexpr int SegmentCount = 22;  // S
constexpr double PhaseStep = 0.15;
constexpr double TurnDivisor = 1.23;  // the figure turns by t / 1.23
constexpr Bend Bending = {.amplitude = 1.5, .jExponent = 2, .sExponent = 3};
constexpr SquaredPen Pen = {.base = 1, .squareDivisor = 380};
// The steps reach four times further across than down.
constexpr StepDivisors Steps = {.across = 20, .down = 80};

// The rest height falls from near the bottom towards mid-height as t grows;
// around it each root swings by t cos(...), the five a fifth of a turn apart,
// so the swing widens without bound.
Point root(const SceneState& s, int i)
{
    const double t = s.Phase;
    const double H = s.SurfaceHeight;
    const double rest = (0.5 * H) + ((0.4 * H) / (1 + (t / 10)));
    const double swing = t * std::cos((t * 5) + (((i * 2) * PiApprox) / s.ArmCount));
    return {s.SurfaceWidth / 2, rest + swing};
}

// Breathes with sin(t / 10): the arms narrow strongly or hardly at all.
double taper(const SceneState& s, int j)
{
    return BreathingTaper(s, j, std::sin(s.Phase / 10));
}

} // namespace

const Effect quendle = {
    .name = "quendle",
    .summary = "Five thick arms from roots that rise and swing ever wider",
    .arms = ArmCount,
    .segments = SegmentCount,
    .stroke = Stroke::Chained,
    .trailFillY = nullptr,
    .surfaceMode = SurfaceMode::ClearThenRetain,
    .passes = std::nullopt,
    .phaseStep = PhaseStep,
    .armBound = std::nullopt,
    .phaseTerms = nullptr,
    .root = root,
    .armColour = nullptr,
    .baseHeading = TurningSpread<TurnDivisor>,
    .segmentColour = CyclingColour,
    .taper = taper,
    .headingStep = DriftingBend<Bending>,
    .penWidth = SquaredPenWidth<Pen>,
    .step = GrowingStep<Steps>,
};

} // namespace arms::effects
