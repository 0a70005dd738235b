// sarnow: two many-coloured arms of eighteen segments from the centre, drawn
// eleven times a tick at phases 0.052 apart, accumulating on the window.

#include "effects/colour.h"
#include "effects/effects.h"
#include "effects/geometry.h"
#include "effects/pen.h"

namespace arms::effects {

namespace {

constexpr int ArmCount = 2;      // A
constexpr int SegmentCount = 18; // S
constexpr int PassesPerTick = 11;
constexpr double PhaseStep = 0.052;
constexpr Bend Bending = {.amplitude = 1.5, .jExponent = 2, .sExponent = 3};
constexpr TaperedPen Pen = {.base = 13, .taperDivisor = 2};
constexpr int SegmentLengthDivisor = 2; // segment length H / (2 S)

// What every segment of a sub-step shares: the wobble and the colour swings.
enum PhaseTerm { Wobble, RedSwing, BlueSwing, GreenSwing };

void phaseTerms(SceneState& s)
{
    const ColourSwings swings = SwingsAt(s.Phase);
    s.PhaseTerms[Wobble] = ColourWobble(s.Phase);
    s.PhaseTerms[RedSwing] = swings.red;
    s.PhaseTerms[BlueSwing] = swings.blue;
    s.PhaseTerms[GreenSwing] = swings.green;
}

void segmentColour(SceneState& s, int, int j)
{
    const double t = s.Phase;
    const double shift = HalfPeriodAlongArm(s, j);
    const double wobble = s.PhaseTerms[Wobble];
    const ColourSwings swings = {s.PhaseTerms[RedSwing], s.PhaseTerms[BlueSwing], s.PhaseTerms[GreenSwing]};
    CosineLevels(s, swings, (t * wobble) + shift, (t * 3) + shift, (t * 7) + (shift * wobble));
}

// Along arm i the bend wave runs through i half-periods.
double headingStep(const SceneState& s, int i, int j)
{
    return BendStep(Bending, (((i * PiApprox) * j) / s.SegmentCount) + s.Phase, s, j);
}

} // namespace

const Effect sarnow = {
    .name = "sarnow",
    .summary = "Two many-coloured arms painted eleven times a tick into a dense picture",
    .arms = ArmCount,
    .segments = SegmentCount,
    .stroke = Stroke::Chained,
    .trailFillY = nullptr,
    .surfaceMode = SurfaceMode::Nothing,
    .passes = PassesPerTick,
    .phaseStep = PhaseStep,
    .armBound = std::nullopt,
    .phaseTerms = phaseTerms,
    .root = CentreRoot,
    .armColour = nullptr,
    .baseHeading = SpreadHeading,
    .segmentColour = segmentColour,
    .taper = StraightTaper,
    .headingStep = headingStep,
    .penWidth = TaperedPenWidth<Pen>,
    .step = StraightStep<SegmentLengthDivisor>,
};

} // namespace arms::effects
