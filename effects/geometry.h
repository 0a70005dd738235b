#pragma once
// The shape of an arm, as several effects compute it: where it starts (A1),
// which way it sets out (A4), how each segment bends it (S4) and how far each
// step goes (S6). Each formula is written once, with the constants that
// differ between effects as its parameters.

#include <cmath>

#include "engine/engine.h"

namespace arms::effects {

// ---- A1: roots ------------------------------------------------------------

// (W / 2, H / 2), with H / 2 in single precision.
Point CentreRoot(const SceneState& s, int i);

// ---- A4: base headings ----------------------------------------------------

// (2 pi' i) / A: arms spread evenly around the root.
double SpreadHeading(const SceneState& s, int i);

// (t / turnDivisor) + ((((A + 1) pi') i) / A): arms (A + 1) pi' / A apart,
// the figure turning with the phase.
double TurningSpreadHeading(const SceneState& s, int i, double turnDivisor);

// The divisor is a constant of the effect, named by reference: a double
// itself as a template argument is beyond the browser build's compiler.
template <const double& turnDivisor>
double TurningSpread(const SceneState& s, int i)
{
    return TurningSpreadHeading(s, i, turnDivisor);
}

// ---- S4: bends ------------------------------------------------------------

// How strongly a segment bends its arm: amplitude, times t, times j to
// jExponent, over S to sExponent.
struct Bend {
    double amplitude;
    int jExponent;
    int sExponent;
};

// (((sin(wave) amplitude) t) j^jExponent) / S^sExponent.
double BendStep(const Bend& bend, double wave, const SceneState& s, int j);

// ((2 pi' j) / S) + offset: a wave of one period along the arm.
double WaveAlongArm(const SceneState& s, int j, double offset);

// ((i t) / 50) rate, rate = DriftRate(t) = 2 + (1.5 sin t): the offset that
// lets arm i's wave run i times as fast as arm 1's, fifty times slower than
// i t would.
double DriftRate(double t);
double DriftingWaveOffset(const SceneState& s, int i, double rate);
double DriftingWaveOffset(const SceneState& s, int i);

// S4, the wave along the arm offset by t: travelling with the phase, the same
// in every arm.
template <Bend bend>
double TravellingBend(const SceneState& s, int, int j)
{
    return BendStep(bend, WaveAlongArm(s, j, s.Phase), s, j);
}

// S4, the offset i t: arm i's wave runs i times as fast as arm 1's.
template <Bend bend>
double ArmRateBend(const SceneState& s, int i, int j)
{
    return BendStep(bend, WaveAlongArm(s, j, i * s.Phase), s, j);
}

// S4, the offset DriftingWaveOffset.
template <Bend bend>
double DriftingBend(const SceneState& s, int i, int j)
{
    return BendStep(bend, WaveAlongArm(s, j, DriftingWaveOffset(s, i)), s, j);
}

// ---- S6: steps ------------------------------------------------------------

// H / (heightDivisor S).
double SegmentLength(const SceneState& s, int heightDivisor);

// S6: a step of H / (heightDivisor S) along the heading.
template <int heightDivisor>
Point StraightStep(const SceneState& s, int)
{
    const double length = SegmentLength(s, heightDivisor);
    return {length * std::cos(s.Heading), length * std::sin(s.Heading)};
}

// S6: a step of H / (2 S) along the heading, stretched across by
// 4 - (3 sin((t / 7) + ((5 pi' i) / A))) and down by
// 4 - (3 sin((t / 9) + ((7 pi' i) / A))), each between 1 and 7 and out of step
// from arm to arm, times growth, over xDivisor across and yDivisor down.
Point StretchedStep(const SceneState& s, int i, double growth, double xDivisor, double yDivisor);

// What a stretched step is divided by, across and down.
struct StepDivisors {
    double across;
    double down;
};

// S6: stretched steps growing with sqrt(t).
template <StepDivisors divisors>
Point GrowingStep(const SceneState& s, int i)
{
    return StretchedStep(s, i, std::sqrt(s.Phase), divisors.across, divisors.down);
}

} // namespace arms::effects
