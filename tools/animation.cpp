#include "tools/animation.h"

namespace arms {

Animation::Animation(const Effect& effect, int width, int height) : effect_(effect), canvas_(width, height)
{
    InitialiseScene(effect_, scene_, canvas_.SurfaceWidth(), canvas_.SurfaceHeight());
}

void Animation::runUntil(long ticks)
{
    if (effect_.surfaceMode == SurfaceMode::ClearThenRetain && ticks - ticksRun_ > 1) {
        SkipTicks(effect_, scene_, canvas_, ticks - 1 - ticksRun_);
        ticksRun_ = ticks - 1;
    }
    while (ticksRun_ < ticks) {
        ArmTick(effect_, scene_, canvas_);
        ++ticksRun_;
    }
}

const Raster& Animation::picture()
{
    canvas_.takeChanged();
    return canvas_.picture();
}

} // namespace arms
