/*
 * Runs an effect's animation up to the last tick in bounded steps, so that progress can be told
 * between them, and then writes the final picture as a PNG.
 */
#include "tools/render.h"

#include <algorithm>

#include "tools/animation.h"
#include "tools/png_writer.h"
#include "tools/progress.h"

namespace arms {

namespace {

// Ticks run between looks at the clock.
constexpr TickCount TicksBetweenLooks = 1000;

} // namespace

void Render(const Effect& effect, int width, int height, TickCount skip, TickCount ticks, const std::string& out)
{
    Animation animation(effect, width, height);
    const TickCount last = skip + ticks;
    Progress progress("rendering " + out, "tick", last);
    try {
        while (animation.ticksRun() < last) {
            animation.runUntil(std::min(last, animation.ticksRun() + TicksBetweenLooks));
            progress.done(animation.ticksRun());
        }
    } catch (...) {
        // An error ends the progress at the tick really reached, not at the last one.
        progress.end(animation.ticksRun());
        throw;
    }
    progress.end(last);
    WritePng(animation.picture(), out);
}

} // namespace arms
