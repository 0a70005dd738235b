#pragma once
// engine/: the arm engine, on the drawing core (canvas/) alone. The state one
// window keeps between events, the numeric rules every formula obeys, the
// timing of the ticks, and the tick skeleton that runs an effect.
//
// An effect is an `Effect`: its constants and one function per step it has.
// `InitialiseScene` takes the effect's activation constants and the surface
// size; `ArmTick` runs the effect's steps in the fixed order
//   T1 surface mode, K sub-step repeat, T2 phase advance, then for each arm
//   A1 root, A2 arm colour, A3 root dot, A4 base heading, and for each
//   segment S1 previous joint, S2 segment colour, S3 taper, S4 heading step,
//   S5 pen width, S6 new joint, S7 draw segment, S8 trail record,
// issuing its drawing through a `Canvas`. The engine knows no particular
// effect; a step an effect does not have is absent (a null function or an
// empty optional), never a default.

#include <array>
#include <cstdint>
#include <optional>

#include "canvas/canvas.h"
#include "canvas/fatal.h"

namespace arms {

// ---- Numeric rules --------------------------------------------------------

// The value of pi every formula uses.
constexpr double PiApprox = 3.141592;

// The nearest integer, ties to even, which must lie in -32768..32767;
// anything else (NaN included) is the fatal "overflow" error.
std::int16_t ToInt16(double v);

// The same rounding into 64 bits, for a joint's rounded y: a joint may travel
// far beyond the 16-bit range in a long run without ending the program.
std::int64_t ToInt64(double v);

// A value rounded to single precision; every coordinate handed to the canvas.
inline float single(double v) { return static_cast<float>(v); }

// ---- Timing ---------------------------------------------------------------

// Timer1 ticks every millisecond: a second of animation is this many ticks.
constexpr int TicksPerSecond = 1000;

// A count of ticks: 64 bits on every platform (long is 32 on Windows and in
// the browser), so every build counts as far as the Linux one.
using TickCount = long long;

// The ticks between two frames of a common 60 Hz display, as the tools, tests
// and benchmarks present the picture when no display paces them.
constexpr int TicksPerFrame = TicksPerSecond / 60;

// ---- Scene state ----------------------------------------------------------

// Position of every joint as drawn at the previous tick, for ribbon effects.
// Indexed (c, j, i): c = 1 for x, 2 for y (0 unused), joint j in 0..50,
// arm i in 0..10. An index outside is the fatal "range" error.
class JointTrailArray {
public:
    static constexpr int Coords = 3;
    static constexpr int Joints = 51;
    static constexpr int Arms = 11;

    double& operator()(int c, int j, int i) { return cells_[index(c, j, i)]; }
    double operator()(int c, int j, int i) const { return cells_[index(c, j, i)]; }

private:
    static std::size_t index(int c, int j, int i);
    std::array<double, Coords * Joints * Arms> cells_{};
};

// One per window, zeroed at creation, kept for the life of the program.
struct SceneState {
    float SurfaceWidth = 0.0f;      // W
    std::int16_t SurfaceHeight = 0; // H
    int ArmCount = 0;               // A
    int SegmentCount = 0;           // S
    double PrevX = 0.0;             // px
    std::int64_t PrevY = 0;         // py, rounded like ToInt16 but held in 64 bits
    double Heading = 0.0;           // theta
    double Phase = 0.0;             // t
    double RedLevel = 0.0;          // R
    double GreenLevel = 0.0;        // G
    std::int16_t BlueLevel = 0;     // B
    JointTrailArray JointTrail;     // ribbon effects only
    // What the effect's formulas of one sub-step share and depend on the phase
    // alone, worked out once after T2 (Effect::phaseTerms); each is the same
    // function of the same argument as at its every use, so the same value.
    std::array<double, 16> PhaseTerms{};
};

// PackColour(ToInt16(R), ToInt16(G), B) of the current levels.
Colour LevelsColour(const SceneState& s);

// ---- Effect description ---------------------------------------------------

struct Point {
    double x;
    double y;
};

// How S7 draws a segment.
enum class Stroke {
    Chained, // from the previous joint to the new one (DrawLineTo)
    Ribbon,  // from where the joint was at the previous tick (DrawLineBetween), then S8 records it
};

enum class SurfaceMode {
    Nothing,          // neither clear nor retain
    Retain,           // SetRetainedDrawing on
    ClearThenRetain,  // ClearSurface, then SetRetainedDrawing on
};

struct Effect {
    const char* name;     // the deliverable's name
    const char* summary;  // a few words describing the animation

    // Activation constants.
    int arms;      // A
    int segments;  // S
    Stroke stroke; // S7, and whether S8 runs
    // Ribbons only: the y every trail joint is filled with at activation (x is
    // always W / 2).
    double (*trailFillY)(const SceneState&);

    // Tick constants.
    SurfaceMode surfaceMode;     // T1
    std::optional<int> passes;   // K: how often T2 and the arm loop run
    double phaseStep;            // T2
    std::optional<int> armBound; // the arm loop's fixed bound, where it is not A

    // After T2, where the effect keeps any: fills PhaseTerms.
    void (*phaseTerms)(SceneState&);

    // Step formulas. i is the arm, j the segment, both from 1; the state
    // holds t, theta, the levels and the phase terms as the skeleton has left
    // them.
    Point (*root)(const SceneState&, int i);                  // A1
    void (*armColour)(SceneState&);                           // A2, sets R, B, G
    double (*baseHeading)(const SceneState&, int i);          // A4
    void (*segmentColour)(SceneState&, int i, int j);         // S2, sets R, B, G
    double (*taper)(const SceneState&, int j);                // S3
    double (*headingStep)(const SceneState&, int i, int j);   // S4, the increment
    double (*penWidth)(double taper);                         // S5, before rounding
    Point (*step)(const SceneState&, int i);                  // S6, added to (px, py)
};

// Activation: A, S, W, H and, for ribbon effects, the trail fill. Phase,
// heading, levels and the previous joint keep their values.
void InitialiseScene(const Effect& effect, SceneState& s, float surfaceWidth, float surfaceHeight);

// One tick of the effect. A fatal error stops it where it is raised.
void ArmTick(const Effect& effect, SceneState& s, Canvas& canvas);

// `ticks` ticks as ArmTick would run them, for what comes after them: the
// state and the canvas's pen and retained drawing end as they would, and
// the last of the ticks is drawn on `canvas`. The earlier ones cost only
// their phase advances, because nothing a tick leaves behind depends on an
// earlier tick (see skip.cpp).
void SkipTicks(const Effect& effect, SceneState& s, Canvas& canvas, TickCount ticks);

} // namespace arms
