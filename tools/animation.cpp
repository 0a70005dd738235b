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

Animation::Animation(const Effect& effect, int width, int height) : canvas_(width, height), run_(effect, canvas_) {}

} // namespace arms
