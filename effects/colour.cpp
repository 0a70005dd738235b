#include "effects/colour.h"

#include <cmath>

namespace arms::effects {

void SineArmColour(SceneState& s)
{
    const double t = s.Phase;
    s.RedLevel = (128 * std::sin(t)) + 128;
    s.BlueLevel = ToInt16((100 * std::sin(t / 2.2)) + 155);
    s.GreenLevel = (228 * std::sin(t / 3)) + 228;
}

double WaveLevel(double amplitude, double along, double swing, double centre)
{
    return ((amplitude * std::cos(along)) * swing) + centre;
}

double RedSwingAngle(double t)
{
    return (t / 10) * (2 + std::cos(t / 20));
}

double ColourWobble(double t)
{
    return 8 + (4 * std::sin(t));
}

double AlongArm(const SceneState& s, int j)
{
    return static_cast<double>(j) / s.SegmentCount;
}

double HalfPeriodAlongArm(const SceneState& s, int j)
{
    return (PiApprox * j) / s.SegmentCount;
}

ColourSwings SwingsAt(double t)
{
    return {std::sin(RedSwingAngle(t)), std::sin(t / 2.2), std::sin(t / 73)};
}

void CosineLevels(SceneState& s, double redAlong, double blueAlong, double greenAlong, double greenAmplitude)
{
    CosineLevels(s, SwingsAt(s.Phase), redAlong, blueAlong, greenAlong, greenAmplitude);
}

void CosineLevels(SceneState& s, const ColourSwings& swings, double redAlong, double blueAlong, double greenAlong,
                  double greenAmplitude)
{
    s.RedLevel = WaveLevel(100, redAlong, swings.red, 128);
    s.BlueLevel = ToInt16(WaveLevel(100, blueAlong, swings.blue, 155));
    s.GreenLevel = WaveLevel(greenAmplitude, greenAlong, swings.green, 128);
}

void CyclingColour(SceneState& s, int, int j)
{
    const double t = s.Phase;
    const double along = AlongArm(s, j);
    const double wobble = ColourWobble(t);
    CosineLevels(s, (t + wobble) + along, (t * 2) + along, (t * 3.2) + (along * wobble));
}

} // namespace arms::effects
