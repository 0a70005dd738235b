#pragma once
// The turning, stretched arms of gribley and hembric. The two are one
// animation with two sets of constants: how many arms of how many segments,
// how strongly a segment bends its arm, and how the pen width follows the
// taper. Everything else is said here once: a fresh frame every tick, the
// star turning by t / 8, colours per segment, a breathing taper and steps
// stretched across and down by drifting factors of each arm's own.

#include "effects/geometry.h"

namespace arms::effects {

struct StretchedArmsConstants {
    const char* name;
    const char* summary;
    int arms;     // A
    int segments; // S
    double (*headingStep)(const SceneState&, int i, int j); // S4: ArmRateBend<bend>
    double (*penWidth)(double taper);                       // S5
};

namespace stretched {

constexpr double PhaseStep = 0.05;

double baseHeading(const SceneState& s, int i);  // A4
void segmentColour(SceneState& s, int i, int j); // S2
double taper(const SceneState& s, int j);        // S3
Point step(const SceneState& s, int i);          // S6

} // namespace stretched

constexpr Effect StretchedArms(const StretchedArmsConstants& c)
{
    return {
        .name = c.name,
        .summary = c.summary,
        .arms = c.arms,
        .segments = c.segments,
        .stroke = Stroke::Chained,
    .trailFillY = nullptr,
        .surfaceMode = SurfaceMode::ClearThenRetain,
        .passes = std::nullopt,
        .phaseStep = stretched::PhaseStep,
        .armBound = std::nullopt,
        .phaseTerms = nullptr,
        .root = CentreRoot,
        .armColour = nullptr,
        .baseHeading = stretched::baseHeading,
        .segmentColour = stretched::segmentColour,
        .taper = stretched::taper,
        .headingStep = c.headingStep,
        .penWidth = c.penWidth,
        .step = stretched::step,
    };
}

} // namespace arms::effects
