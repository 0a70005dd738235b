#pragma once
// An effect running headless, tick after tick, as its window would run it:
// activation on a surface of the given size, then ticks, drawn through the
// window's own canvas, which paints only what a later clear does not drop.

#include "canvas/tracked_canvas.h"
#include "engine/engine.h"

namespace arms {

class Animation {
public:
    Animation(const Effect& effect, int width, int height);

    // Runs ticks until `ticks` have run since activation; never goes back.
    // An effect that clears the surface at every tick shows its last tick
    // alone, so the ticks before it are skipped (SkipTicks). A fatal error
    // propagates with the ticks before it run.
    void runUntil(long ticks);

    long ticksRun() const { return ticksRun_; }
    // What the window shows after the ticks run so far.
    const Raster& picture();

private:
    const Effect& effect_;
    TrackedCanvas canvas_;
    SceneState scene_;
    long ticksRun_ = 0;
};

} // namespace arms
