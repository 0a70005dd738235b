/*
 * Runs an effect's activation and ticks, turning a thrown FatalError into a stored message that
 * makes each later tick return false.
 */
#include "frame/core/event_cycle.h"

namespace arms {

bool EffectHandlers::activate()
{
    try {
        InitialiseScene(effect_, scene_, canvas_->SurfaceWidth(), canvas_->SurfaceHeight());
    } catch (const FatalError& e) {
        fail(e);
        return false;
    }
    return true;
}

bool EffectHandlers::tick()
{
    if (!fatalMessage_.empty())
        return false;
    try {
        ArmTick(effect_, scene_, *canvas_);
    } catch (const FatalError& e) {
        fail(e);
        return false;
    }
    ++ticks_;
    return true;
}

void EffectHandlers::fail(const FatalError& error) { fatalMessage_ = std::string(effect_.name) + ": " + error.what(); }

long RunDueTicks(EffectHandlers& handlers, Pacer& ticks, Nanoseconds now, long atMost, Nanoseconds stopAt,
                 Nanoseconds (*clock)())
{
    const long due = ticks.takeDue(now, atMost);
    long ran = 0;
    while (ran < due && handlers.tick()) {
        ++ran;
        // Read after the tick, so one due tick runs even when stopAt has passed. takeDue has
        // already moved the deadline on, so ticks left over here are dropped.
        if (clock() >= stopAt)
            break;
    }
    return ran;
}

} // namespace arms
