// water: three thick arms of 19 segments from one root that wanders over the
// window, with the richest colour and width formulas, accumulating.

#include <cmath>

#include "effects/colour.h"
#include "effects/effects.h"
#include "effects/geometry.h"
#include "effects/pen.h"

namespace arms::effects {

namespace {

constexpr int ArmCount = 3;       // A
constexpr int SegmentCount = 19;  // S
constexpr double PhaseStep = 0.05;
constexpr double TurnDivisor = 1.23;  // the figure turns by t / 1.23
constexpr Bend Bending = {.amplitude = 1.5, .jExponent = 2, .sExponent = 3};
constexpr SquaredPen Pen = {.base = 10, .squareDivisor = 380}; // never narrower than 10
// The steps reach four times further across than down.
constexpr StepDivisors Steps = {.across = 20, .down = 80};

// One root for all three arms: it sweeps slowly across the middle three
// quarters of the width with a quicker wobble of W / 8 on top, and moves
// between a tenth and nine tenths of the height.
Point root(const SceneState& s, int)
{
    const double t = s.Phase;
    const float W = s.SurfaceWidth;
    const double H = s.SurfaceHeight;
    return {((W / 2) + ((W / 4) * std::sin(t / 50.12))) + ((W / 8) * std::cos(t / 1.1)),
            (0.5 * H) + ((0.4 * H) * std::cos(t / 3.7))};
}

// Red keeps to the dark-to-middle range, blue stays strong, green swings over
// its whole range; j enters green twice, dividing t 3.2 and multiplying the
// product of the two cosines.
void segmentColour(SceneState& s, int, int j)
{
    const double t = s.Phase;
    const int S = s.SegmentCount;
    const double along = AlongArm(s, j);
    const double wobble = ColourWobble(t);
    const double redAlong = ((std::sin((j / 3.1) + (t / 8)) * PiApprox) + (std::cos(t * 3) * wobble)) + along;
    s.RedLevel = WaveLevel(60, redAlong, RedSwingAngle(t), 100) +
                 (28 * std::sin((j / 6.0) + std::sqrt((2 + std::cos(t)) * 30)));
    const double blueAlong = ((std::cos((j * t) / 5) * std::sin(t * std::sin(t))) * j) / S;
    s.BlueLevel = ToInt16(((40 * std::cos(std::sin(t * 5.2) / 34)) + ((40 * std::cos(blueAlong)) * std::sin(t / 2.2))) + 155);
    const double greenAlong = (((std::cos((t * 3.2) / j) * std::cos(t / 30)) * j) / S) * wobble;
    s.GreenLevel = ((28 * std::sin(t * 10)) + ((100 * std::cos(greenAlong)) * std::sin(t / 73))) + 128;
}

// Follows a sine along the arm rather than a straight line.
double taper(const SceneState& s, int j)
{
    return 100 - (100 * std::sin((AlongArm(s, j) * (1.2 + std::sin(s.Phase / 10))) / 2));
}

} // namespace

const Effect water = {
    .name = "water",
    .summary = "Three thick arms from one root that wanders over the window",
    .arms = ArmCount,
    .segments = SegmentCount,
    .stroke = Stroke::Chained,
    .trailFillY = nullptr,
    .surfaceMode = SurfaceMode::Retain,
    .passes = std::nullopt,
    .phaseStep = PhaseStep,
    .armBound = std::nullopt,
    .root = root,
    .armColour = nullptr,
    .baseHeading = TurningSpread<TurnDivisor>,
    .segmentColour = segmentColour,
    .taper = taper,
    .headingStep = DriftingBend<Bending>,
    .penWidth = SquaredPenWidth<Pen>,
    .step = GrowingStep<Steps>,
};

} // namespace arms::effects
