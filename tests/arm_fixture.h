#pragma once
// Reading a traced tick arm by arm, and running an effect on the real raster,
// for the tests of the effects whose arms grow from one root.

#include <gtest/gtest.h>

#include <vector>

#include "engine/engine.h"
#include "canvas/raster_canvas.h"
#include "tools/animation.h"
#include "tests/trace_fixture.h"

namespace arms::testing {

// One arm as traced: its root dot and, per segment, the pen width it was
// drawn with and its line.
struct TracedArm {
    Op dot;
    int dotWidth;            // the pen width in force for the dot
    std::vector<int> widths; // segment j at index j - 1
    std::vector<Op> lines;
};

// The arms of a trace in the order drawn, across its ticks.
std::vector<TracedArm> ArmsOf(const std::vector<Op>& ops);

// The operations of each tick, without the "tick" line itself.
std::vector<std::vector<Op>> TicksOf(const std::vector<Op>& ops);

// Every root dot after the program's very first is drawn with the pen width
// and colour of the last segment drawn before it.
::testing::AssertionResult RootDotsCarryTheLastSegment(const std::vector<TracedArm>& arms);

// What every tick of an effect draws, and how.
struct TickShape {
    const char* effect;
    bool clears;  // T1 clears and switches retained drawing on
    int passes;   // K
    int arms;     // A
    int segments; // S
};

// Each tick of the trace opens with the clear and the retain exactly when
// the shape clears, has no other, and draws passes x arms root dots and as
// many arms of segments.
void ExpectTicksShaped(const std::vector<Op>& ops, const TickShape& shape);

// On the real raster after `ticks` ticks, the pixel in the middle of the
// last segment at least 3 pixels wide of the last tick has its colour.
void ExpectMiddleOfLastWideSegmentColoured(const Effect& effect, int width, int height, long ticks);

// After `ticks` ticks on the real raster, the next tick leaves exactly its
// own drawing (freshFrames) or its own drawing over what was there.
void ExpectNextTickReplacesOrAdds(const Effect& effect, int width, int height, long ticks, bool freshFrames);

// The pixel whose square holds the point (x, y).
Pixel PixelAt(const Raster& raster, double x, double y);

// An effect running on the real raster, activated on a width x height surface.
class RasterRun : public Animation {
public:
    using Animation::Animation;

    void ticks(long count) { runUntil(ticksRun() + count); }

    // What the next tick alone draws: run from a copy of the current state,
    // with the same pen, on a surface that is black but for it.
    Raster nextTickAlone() const;
};

} // namespace arms::testing
