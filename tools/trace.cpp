/*
 * Turns what an effect draws into lines of text. TraceCanvas appends a line for a drawing call to
 * its text, RunTrace drives the effect over such a canvas and hands the text to a callback after
 * each printed tick, and PrintTrace sends it to the standard output while it reports progress. The
 * text has to be emptied after each hand-over, or its lines would come out again.
 */
#include "tools/trace.h"

#include <cstdarg>
#include <cstdio>

#include <algorithm>

#include "tools/animation.h"
#include "tools/progress.h"
#include "tools/standard_output.h"

namespace arms {

void TraceCanvas::print(const char* format, ...)
{
    if (muted_)
        return;
    char buffer[160];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // n is the length written, not one cut short: the longest line has four %.9g numbers of at
    // most 15 characters and a colour of at most 10 digits, some 80 characters in all.
    text_.append(buffer, static_cast<std::size_t>(n));
}

void TraceCanvas::tick(TickCount number) { print("tick %lld\n", number); }

void TraceCanvas::dot(float x, float y, int, Colour colour)
{
    print("dot %.9g %.9g %u\n", x, y, colour);
}

void TraceCanvas::line(float x1, float y1, float x2, float y2, int, Colour colour)
{
    print("line %.9g %.9g %.9g %.9g %u\n", x1, y1, x2, y2, colour);
}

void TraceCanvas::lineTo(float, float, float x, float y, int, Colour colour)
{
    print("lineto %.9g %.9g %u\n", x, y, colour);
}

void TraceCanvas::clear() { print("clear\n"); }

void TraceCanvas::retain(bool) { print("retain\n"); }

void TraceCanvas::penWidthSet(int width) { print("width %d\n", width); }

} // namespace arms

namespace arms {

namespace {

// Ticks skipped, and ticks printed, between two reports of how far a trace
// has gone: well under a second of either.
constexpr TickCount SkippedBetweenReports = 1 << 24;
constexpr TickCount PrintedBetweenReports = 1 << 10;

} // namespace

void RunTrace(const Effect& effect, int width, int height, TickCount ticks, TickCount skip,
              const std::function<void(const std::string&)>& out, const std::function<void(TickCount)>& reached)
{
    TraceCanvas canvas(static_cast<float>(width), static_cast<float>(height));
    EffectRun run(effect, canvas);
    const TickCount last = skip + ticks;
    try {
        // Muted only once the run is made, so anything drawn while making it stays in the text and
        // goes out with the first printed tick.
        canvas.setMuted(true);
        // Skipped in parts when someone listens: skipping a and then b
        // leaves the scene as skipping a + b does (skip.cpp).
        while (run.ticksRun() < skip) {
            run.skip(reached ? std::min(SkippedBetweenReports, skip - run.ticksRun()) : skip);
            if (reached)
                reached(run.ticksRun());
        }
        canvas.setMuted(false);
        // Ticks keep their number from activation: skip 10 and ticks 3 print 11, 12 and 13.
        for (TickCount t = skip + 1; t <= last; ++t) {
            canvas.tick(t);
            run.tick();
            out(canvas.text());
            canvas.text().clear();
            if (reached && t % PrintedBetweenReports == 0)
                reached(t);
        }
    } catch (const FatalError&) {
        out(canvas.text());
        throw;
    }
}

void PrintTrace(const Effect& effect, int width, int height, TickCount ticks, TickCount skip,
                const std::string& tool)
{
    Progress progress(std::string("tracing ") + effect.name, "tick", skip + ticks, tool);
    TickCount gone = 0;
    try {
        RunTrace(
            effect, width, height, ticks, skip, [](const std::string& text) { PutOut(text); },
            [&](TickCount reached) {
                gone = reached;
                progress.done(reached);
            });
    } catch (const FatalError& e) {
        progress.end(gone);
        // Comes after the interrupted tick's lines, which RunTrace has already handed over.
        PutOut(e.name() + "\n");
        throw;
    } catch (...) {
        progress.end(gone);
        throw;
    }
    progress.end(skip + ticks);
}

} // namespace arms
