#pragma once
// The ribbons of tolvane and varrick. The two are one tick, built the same way
// step for step: four arms from the centre that are never drawn themselves;
// instead every joint is joined by a line from where it was on the previous
// tick to where it is now, so each joint leaves a ribbon, and the ribbons pile
// up on a surface that is never cleared. Arms start 1.25 pi' apart and the
// figure turns by t / 8; the taper breathes with sin(t) and the pen follows its
// square. What differs between the two is exactly what CentreRibbonTerms
// holds: the number of joints, the colour cosines, the bend's arm term and the
// divisor of the steps.

#include "effects/geometry.h"
#include "engine/engine.h"

namespace arms::effects {

struct CentreRibbonTerms {
    const char* name;
    const char* summary;
    int segments;                                            // S
    void (*segmentColour)(SceneState& s, int i, int j);      // S2
    double (*headingStep)(const SceneState& s, int i, int j); // S4
    Point (*step)(const SceneState& s, int i);               // S6
};

namespace ribbon {

constexpr int ArmCount = 4;       // A
constexpr double PhaseStep = 0.05;

double trailFillY(const SceneState& s);           // H / 2 in single precision
double baseHeading(const SceneState& s, int i);   // A4
double taper(const SceneState& s, int j);         // S3
double penWidth(double tau);                      // S5

} // namespace ribbon

constexpr Effect CentreRibbon(const CentreRibbonTerms& terms)
{
    return {
        .name = terms.name,
        .summary = terms.summary,
        .arms = ribbon::ArmCount,
        .segments = terms.segments,
        .stroke = Stroke::Ribbon,
        .trailFillY = ribbon::trailFillY,
        .surfaceMode = SurfaceMode::Retain,
        .passes = std::nullopt,
        .phaseStep = ribbon::PhaseStep,
        .armBound = std::nullopt,
        .phaseTerms = nullptr,
        .root = CentreRoot,
        .armColour = nullptr,
        .baseHeading = ribbon::baseHeading,
        .segmentColour = terms.segmentColour,
        .taper = ribbon::taper,
        .headingStep = terms.headingStep,
        .penWidth = ribbon::penWidth,
        .step = terms.step,
    };
}

} // namespace arms::effects
