#pragma once
// The pen along an arm, as several effects compute it: the taper that falls
// from the root towards the tip (S3) and the pen width that follows it (S5).

#include <cmath>

#include "engine/engine.h"

namespace arms::effects {

// ---- S3: tapers -----------------------------------------------------------

// 100 - ((100 j) / S): falling from the root to 0 at the tip.
double StraightTaper(const SceneState& s, int j);

// 100 - ((((100 j) / S) (1.2 + breath)) / 2): falling the faster, the more
// the breath, which the effect takes from the phase.
double BreathingTaper(const SceneState& s, int j, double breath);

// ---- S5: pen widths -------------------------------------------------------

// A pen that narrows with the taper: base + |tau / taperDivisor|.
struct TaperedPen {
    double base;
    double taperDivisor;
};

template <TaperedPen pen>
double TaperedPenWidth(double tau)
{
    return pen.base + std::fabs(tau / pen.taperDivisor);
}

// A pen that follows the square of the taper: base + tau^2 / squareDivisor,
// thinnest where the taper passes 0 and swelling beyond it.
struct SquaredPen {
    double base;
    double squareDivisor;
};

template <SquaredPen pen>
double SquaredPenWidth(double tau)
{
    return pen.base + (std::pow(tau, 2) / pen.squareDivisor);
}

} // namespace arms::effects
