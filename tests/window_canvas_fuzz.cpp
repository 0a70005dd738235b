// The window's canvas against the canvas that paints every operation as it
// comes, on arbitrary operation sequences.
//
// The window's canvas holds operations back and paints them front to back
// when a frame is shown; what it shows must be the very picture the plain
// raster canvas holds at that moment, and every pixel that changed since the
// frame before must lie inside the tiles it reports. The input chooses a
// surface of 1..192 by 1..64 pixels (three tiles across, four down) and up
// to 64 operations, among them
// presentations, with the coordinates and widths of the raster's own fuzz
// target (raw float bits included).

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "canvas/raster_canvas.h"
#include "canvas/tracked_canvas.h"
#include "tests/fuzz_input.h"

namespace {

using arms::fuzzing::Input;

constexpr int MaxOperations = 64;

[[noreturn]] void fail(const char* what, int x, int y)
{
    std::fprintf(stderr, "window_canvas_fuzz: %s at pixel (%d, %d)\n", what, x, y);
    std::abort();
}

// Shows a frame of the window's canvas and checks it against the plain one
// and against the frame shown before.
void present(arms::TrackedCanvas& window, const arms::RasterCanvas& plain, std::vector<arms::Pixel>& shown)
{
    const arms::Damage changed = window.takeChanged();
    const arms::Raster& picture = window.picture();
    const int w = picture.width();
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < w; ++x) {
            const arms::Pixel p = picture.at(x, y);
            if (p != plain.picture().at(x, y))
                fail("the frame shown differs from painting every operation as it came", x, y);
            arms::Pixel& was = shown[static_cast<std::size_t>(y) * w + x];
            if (p != was) {
                if (!changed.contains(x, y))
                    fail("a pixel changed outside the tiles reported", x, y);
                was = p;
            }
        }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input in(data, size);
    const int width = 1 + in.byte() % 192;
    const int height = 1 + in.byte() % 64;
    arms::TrackedCanvas window(width, height);
    arms::RasterCanvas plain(width, height);
    std::vector<arms::Pixel> shown(static_cast<std::size_t>(width) * height, 0);

    for (int n = 0; n < MaxOperations && !in.empty(); ++n) {
        const arms::Colour colour = static_cast<arms::Colour>(0x010101u * (1 + n % 255) ^ (n << 3));
        switch (in.byte() % 7) {
        case 0: {
            const float x = in.coordinate(), y = in.coordinate();
            window.DrawDot(x, y, colour);
            plain.DrawDot(x, y, colour);
            break;
        }
        case 1: {
            const float x = in.coordinate(), y = in.coordinate();
            window.DrawLineTo(x, y, colour);
            plain.DrawLineTo(x, y, colour);
            break;
        }
        case 2: {
            const float x1 = in.coordinate(), y1 = in.coordinate();
            const float x2 = in.coordinate(), y2 = in.coordinate();
            window.DrawLineBetween(x1, y1, x2, y2, colour);
            plain.DrawLineBetween(x1, y1, x2, y2, colour);
            break;
        }
        case 3: {
            const int pen = in.penWidth();
            window.SetPenWidth(pen);
            plain.SetPenWidth(pen);
            break;
        }
        case 4:
            window.ClearSurface();
            plain.ClearSurface();
            break;
        case 5:
            window.SetRetainedDrawing();
            plain.SetRetainedDrawing();
            break;
        default:
            present(window, plain, shown);
            break;
        }
    }
    present(window, plain, shown);
    return 0;
}
