#pragma once
// An effect run headless as its window runs it: activation on a canvas's
// surface, then tick after tick. The one loop that the arms commands, the
// tests and the benchmarks drive an effect with.

#include <stdexcept>

#include "canvas/tracked_canvas.h"
#include "engine/engine.h"

namespace arms {

// The memory for a picture of a size could not be had: the one line says
// how much it was.
struct NoMemoryForPicture : std::runtime_error {
    NoMemoryForPicture(int width, int height);
};

class EffectRun {
public:
    // Activation on the canvas's surface.
    EffectRun(const Effect& effect, Canvas& canvas);

    // The ticks from here on draw on that canvas; the scene goes on as it is.
    void drawOn(Canvas& canvas) { canvas_ = &canvas; }

    // One tick. A fatal error propagates, the tick not counted.
    void tick();
    // Ticks until `ticks` have run since activation; never goes back.
    void runUntil(TickCount ticks);
    // `ticks` ticks as SkipTicks skips them: the scene ends as they would
    // leave it, and only the last is drawn.
    void skip(TickCount ticks);

    TickCount ticksRun() const { return ticksRun_; }
    const Effect& effect() const { return *effect_; }
    SceneState& scene() { return scene_; }

private:
    const Effect* effect_;
    Canvas* canvas_;
    SceneState scene_;
    TickCount ticksRun_ = 0;
};

// A run on a raster of its own: the picture the window would show, drawn
// through the window's own canvas, which paints only what a later clear
// does not drop.
class Animation {
public:
    // Throws NoMemoryForPicture when the picture cannot be had.
    Animation(const Effect& effect, int width, int height);

    // Ticks until `ticks` have run since activation. An effect that clears
    // the surface at every tick shows its last tick alone: the ticks before
    // it are skipped.
    void runUntil(TickCount ticks);
    TickCount ticksRun() const { return run_.ticksRun(); }
    const EffectRun& run() const { return run_; }
    const TrackedCanvas& canvas() const { return canvas_; }
    // Paints what the canvas holds first.
    const Raster& picture() const;

private:
    // Painting what is held changes no picture shown, only when it is made.
    mutable TrackedCanvas canvas_;
    EffectRun run_;
};

} // namespace arms
