#pragma once
// An effect running headless on a raster, tick after tick, as its window
// would run it: activation on a surface of the given size, then ticks.

#include "engine/engine.h"
#include "canvas/raster_canvas.h"

namespace arms {

class Animation {
public:
    Animation(const Effect& effect, int width, int height);

    // Runs ticks until `ticks` have run since activation; never goes back.
    // A fatal error propagates with the ticks before it run.
    void runUntil(long ticks);

    long ticksRun() const { return ticksRun_; }
    // What the window shows after the ticks run so far.
    const Raster& picture() const { return canvas_.picture(); }

private:
    const Effect& effect_;
    RasterCanvas canvas_;
    SceneState scene_;
    long ticksRun_ = 0;
};

} // namespace arms
