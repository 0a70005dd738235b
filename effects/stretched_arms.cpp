#include "effects/stretched_arms.h"

#include <cmath>

#include "effects/colour.h"
#include "effects/pen.h"

namespace arms::effects::stretched {

namespace {

constexpr double TurnDivisor = 8; // the star turns by t / 8
constexpr double StepDivisor = 8; // across and down

} // namespace

double baseHeading(const SceneState& s, int i)
{
    return TurningSpreadHeading(s, i, TurnDivisor);
}

// Red shifts only by j / S along the arm; blue and green run along it at
// rates that grow with t.
void segmentColour(SceneState& s, int, int j)
{
    const double t = s.Phase;
    const int S = s.SegmentCount;
    const double wobble = ColourWobble(t);
    CosineLevels(s, (t * wobble) + AlongArm(s, j), ((t * 3) * j) / S, (((t * 7) * j) / S) * wobble);
}

double taper(const SceneState& s, int j)
{
    return BreathingTaper(s, j, std::sin(s.Phase));
}

// The steps do not grow with the phase.
Point step(const SceneState& s, int i)
{
    return StretchedStep(s, i, 1, StepDivisor, StepDivisor);
}

} // namespace arms::effects::stretched
