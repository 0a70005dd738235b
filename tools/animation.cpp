/*
 * Sets up an effect's scene for its canvas's surface size, then advances it by drawn ticks or by
 * skipping, counting both in ticksRun_. Animation owns the canvas its run draws on, so the canvas
 * is built first.
 */
#include "tools/animation.h"

#include <new>
#include <string>

namespace arms {

// The cast keeps the product from overflowing int; the size is rounded up to whole MiB.
NoMemoryForPicture::NoMemoryForPicture(int width, int height)
    : std::runtime_error("not enough memory for a picture of " + std::to_string(width) + "x" +
                         std::to_string(height) + " (" +
                         std::to_string((static_cast<long long>(width) * height * sizeof(Pixel) + (1 << 20) - 1) >> 20) +
                         " MiB)")
{
}

EffectRun::EffectRun(const Effect& effect, Canvas& canvas) : effect_(&effect), canvas_(&canvas)
{
    InitialiseScene(effect, scene_, canvas.SurfaceWidth(), canvas.SurfaceHeight());
}

void EffectRun::tick()
{
    ArmTick(*effect_, scene_, *canvas_);
    ++ticksRun_;
}

void EffectRun::runUntil(TickCount ticks)
{
    while (ticksRun_ < ticks)
        tick();
}

void EffectRun::skip(TickCount ticks)
{
    SkipTicks(*effect_, scene_, *canvas_, ticks);
    ticksRun_ += ticks > 0 ? ticks : 0;
}

Animation::Animation(const Effect& effect, int width, int height)
try : canvas_(width, height), run_(effect, canvas_) {
} catch (const std::bad_alloc&) {
    throw NoMemoryForPicture(width, height);
}

void Animation::runUntil(TickCount ticks)
{
    // From 0, runUntil(10) skips 9 ticks and leaves the tenth to the run below.
    if (run_.effect().surfaceMode == SurfaceMode::ClearThenRetain && ticks - run_.ticksRun() > 1)
        run_.skip(ticks - 1 - run_.ticksRun());
    run_.runUntil(ticks);
}

const Raster& Animation::picture() const
{
    canvas_.takeChanged();
    return canvas_.picture();
}

} // namespace arms
