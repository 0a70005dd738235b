#include "effects/centre_ribbon.h"

#include <cmath>

#include "effects/pen.h"

namespace arms::effects::ribbon {

namespace {

constexpr double TurnDivisor = 8; // the figure turns by t / 8
constexpr SquaredPen Pen = {.base = 1, .squareDivisor = 380};

} // namespace

// Every ribbon starts at the centre, where the first tick's lines set out from.
double trailFillY(const SceneState& s)
{
    return CentreRoot(s, 0).y;
}

double baseHeading(const SceneState& s, int i)
{
    return TurningSpreadHeading(s, i, TurnDivisor);
}

double taper(const SceneState& s, int j)
{
    return BreathingTaper(s, j, std::sin(s.Phase));
}

double penWidth(double tau)
{
    return SquaredPenWidth<Pen>(tau);
}

} // namespace arms::effects::ribbon
