#pragma once
// The trace canvas: every canvas operation as one line of text, in the order
// issued. The format is an interface read by other tools; keep it exact:
//   tick T | clear | retain | width W | dot X Y C | lineto X Y C | line X1 Y1 X2 Y2 C
// X and Y are the single-precision coordinates printed with %.9g, C the packed
// colour in decimal.

#include <string>

#include "canvas/canvas.h"
#include "engine/engine.h"

namespace arms {

class TraceCanvas : public Canvas {
public:
    TraceCanvas(float width, float height) : width_(width), height_(height) {}

    float SurfaceWidth() const override { return width_; }
    float SurfaceHeight() const override { return height_; }

    // While muted, operations run but print nothing (skipped ticks).
    void setMuted(bool muted) { muted_ = muted; }
    void tick(TickCount number);

    // The lines printed so far; the caller empties it after writing it out.
    std::string& text() { return text_; }

protected:
    void dot(float x, float y, int width, Colour colour) override;
    void line(float x1, float y1, float x2, float y2, int width, Colour colour) override;
    void lineTo(float fromX, float fromY, float x, float y, int width, Colour colour) override;
    void clear() override;
    void retain(bool created) override;
    void penWidthSet(int width) override;

private:
    void print(const char* format, ...) __attribute__((format(printf, 2, 3)));

    float width_;
    float height_;
    bool muted_ = false;
    std::string text_;
};

} // namespace arms

#include <functional>

#include "engine/engine.h"

namespace arms {

// Activation on a width x height surface, then ticks skip + 1 .. skip + ticks
// (skipped as SkipTicks skips them, printing nothing). Each tick's text is handed
// to `out` as soon as the tick ends, and what a fatal error interrupted is
// handed over before the error propagates. `reached`, when given, hears now
// and then how many ticks have gone, skipped or printed.
void RunTrace(const Effect& effect, int width, int height, TickCount ticks, TickCount skip,
              const std::function<void(const std::string&)>& out,
              const std::function<void(TickCount)>& reached = nullptr);

// RunTrace onto stdout, every write checked (standard_output.h). A fatal
// error ends the trace with a line naming it, and then propagates. A trace
// that takes more than a second shows its progress on stderr (progress.h), in
// lines starting with `tool`.
void PrintTrace(const Effect& effect, int width, int height, TickCount ticks, TickCount skip,
                const std::string& tool = "arms");

} // namespace arms
