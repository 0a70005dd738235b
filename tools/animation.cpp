#include "tools/animation.h"

namespace arms {

EffectRun::EffectRun(const Effect& effect, Canvas& canvas) : effect_(&effect), canvas_(&canvas)
{
    InitialiseScene(effect, scene_, canvas.SurfaceWidth(), canvas.SurfaceHeight());
}

void EffectRun::tick()
{
    ArmTick(*effect_, scene_, *canvas_);
    ++ticksRun_;
}

void EffectRun::runUntil(long ticks)
{
    while (ticksRun_ < ticks)
        tick();
}

void EffectRun::skip(long ticks)
{
    SkipTicks(*effect_, scene_, *canvas_, ticks);
    ticksRun_ += ticks > 0 ? ticks : 0;
}

Animation::Animation(const Effect& effect, int width, int height) : canvas_(width, height), run_(effect, canvas_) {}

void Animation::runUntil(long ticks)
{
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
