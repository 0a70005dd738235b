#include "effects/geometry.h"

#include <cmath>

namespace arms::effects {

Point CentreRoot(const SceneState& s, int)
{
    return {s.SurfaceWidth / 2, s.SurfaceHeight / 2.0f};
}

double SpreadHeading(const SceneState& s, int i)
{
    return (2 * PiApprox * i) / s.ArmCount;
}

double TurningSpreadHeading(const SceneState& s, int i, double turnDivisor)
{
    const int A = s.ArmCount;
    return (s.Phase / turnDivisor) + ((((A + 1) * PiApprox) * i) / A);
}

namespace {

// n to a whole power, the value std::pow gives: both are exact for the small
// whole numbers of a bend (the golden traces check every effect's). The
// products spare a call per segment.
double wholePower(int n, int exponent)
{
    double power = 1;
    for (int k = 0; k < exponent; ++k)
        power *= n;
    return power;
}

double acrossStretch(const SceneState& s, int i)
{
    return 4 - (3 * std::sin((s.Phase / 7) + ((5 * PiApprox * i) / s.ArmCount)));
}

double downStretch(const SceneState& s, int i)
{
    return 4 - (3 * std::sin((s.Phase / 9) + ((7 * PiApprox * i) / s.ArmCount)));
}

} // namespace

double BendStep(const Bend& bend, double wave, const SceneState& s, int j)
{
    return (((std::sin(wave) * bend.amplitude) * s.Phase) * wholePower(j, bend.jExponent)) /
           wholePower(s.SegmentCount, bend.sExponent);
}

double WaveAlongArm(const SceneState& s, int j, double offset)
{
    return ((2 * PiApprox * j) / s.SegmentCount) + offset;
}

double DriftRate(double t)
{
    return 2 + (1.5 * std::sin(t));
}

double DriftingWaveOffset(const SceneState& s, int i, double rate)
{
    return ((i * s.Phase) / 50) * rate;
}

double DriftingWaveOffset(const SceneState& s, int i)
{
    return DriftingWaveOffset(s, i, DriftRate(s.Phase));
}

double SegmentLength(const SceneState& s, int heightDivisor)
{
    return static_cast<double>(s.SurfaceHeight) / (heightDivisor * s.SegmentCount);
}

Point StretchedStep(const SceneState& s, int i, double growth, double xDivisor, double yDivisor)
{
    const double length = SegmentLength(s, 2);
    return {(((length * std::cos(s.Heading)) * acrossStretch(s, i)) * growth) / xDivisor,
            (((length * std::sin(s.Heading)) * downStretch(s, i)) * growth) / yDivisor};
}

} // namespace arms::effects
