#include "tools/trace.h"

#include <cstdarg>
#include <cstdio>

#include "tools/animation.h"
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
    text_.append(buffer, static_cast<std::size_t>(n));
}

void TraceCanvas::tick(long number) { print("tick %ld\n", number); }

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

void RunTrace(const Effect& effect, int width, int height, long ticks, long skip,
              const std::function<void(const std::string&)>& out)
{
    TraceCanvas canvas(static_cast<float>(width), static_cast<float>(height));
    EffectRun run(effect, canvas);
    const long last = skip + ticks;
    try {
        canvas.setMuted(true);
        run.skip(skip);
        canvas.setMuted(false);
        for (long t = skip + 1; t <= last; ++t) {
            canvas.tick(t);
            run.tick();
            out(canvas.text());
            canvas.text().clear();
        }
    } catch (const FatalError&) {
        out(canvas.text());
        throw;
    }
}

void PrintTrace(const Effect& effect, int width, int height, long ticks, long skip)
{
    try {
        RunTrace(effect, width, height, ticks, skip, [](const std::string& text) { PutOut(text); });
    } catch (const FatalError& e) {
        PutOut(e.name() + "\n");
        throw;
    }
}

} // namespace arms
