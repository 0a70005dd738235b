#pragma once
// Colour levels, as several effects compute them: one colour per tick (A2) or
// per segment (S2), as waves in the phase and along the arm.

#include "engine/engine.h"

namespace arms::effects {

// A2: red, blue, then green as sine waves in t alone.
void SineArmColour(SceneState& s);

// ((amplitude cos(along)) swing) + centre: a colour level, a wave along the
// arm swung by a sine of the phase.
double WaveLevel(double amplitude, double along, double swing, double centre);

// (t / 10) (2 + cos(t / 20)): the angle of the slow swing of the red waves.
double RedSwingAngle(double t);

// 8 + (4 sin t): the wobbling rate of the colour waves.
double ColourWobble(double t);

// j / S, how far along its arm segment j lies.
double AlongArm(const SceneState& s, int j);

// (pi' j) / S: a shift by half a period from root to tip, the same for the
// same segment of every arm.
double HalfPeriodAlongArm(const SceneState& s, int j);

// S2 of the briskly cycling colours: CosineLevels of (t + wobble) + along,
// (t 2) + along and (t 3.2) + (along wobble), along = j / S.
void CyclingColour(SceneState& s, int i, int j);

// The sines that swing the three colour waves of CosineLevels:
// sin(RedSwingAngle(t)), sin(t / 2.2) and sin(t / 73).
struct ColourSwings {
    double red;
    double blue;
    double green;
};
ColourSwings SwingsAt(double t);

// S2: R <- WaveLevel(100, redAlong, sin(RedSwingAngle(t)), 128), then
// B <- ToInt16(WaveLevel(100, blueAlong, sin(t / 2.2), 155)), then
// G <- WaveLevel(greenAmplitude, greenAlong, sin(t / 73), 128).
void CosineLevels(SceneState& s, double redAlong, double blueAlong, double greenAlong, double greenAmplitude = 128);
// The same with the swings worked out already.
void CosineLevels(SceneState& s, const ColourSwings& swings, double redAlong, double blueAlong, double greenAlong,
                  double greenAmplitude = 128);

} // namespace arms::effects
