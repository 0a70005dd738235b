/*
 * Runs an effect on a tracked canvas and hands the page the pixels that changed, as RGBA bytes,
 * through plain C functions on an ArmsView. Ticks paint through the view's handlers; a
 * take-changed call then fills bounds, parts and rgba, which the getters only read, so they
 * describe the last take and not the canvas as it is now. A resize that runs out of memory leaves
 * its message in frameError, and from then on neither run function ticks.
 */
#include "frame/web/view.h"

#include <emscripten/emscripten.h>
#ifdef __wasm_simd128__
#include <wasm_simd128.h>
#endif

#include <algorithm>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "canvas/tracked_canvas.h"
#include "effects/effects.h"
#include "frame/core/event_cycle.h"
#include "frame/web/tempo.h"

using namespace arms;

namespace {

// Limits each side, not the area: 16384 x 16384 pixels still pass, a gigabyte of RGBA, so opening
// and resizing also catch std::bad_alloc.
constexpr int MaxSide = 16384;

// Red and blue change places: 0x00102030 gives 0xff302010, which lies in memory as 10 20 30 ff.
std::uint32_t rgbaWord(Pixel p)
{
    // Bytes R, G, B, A in memory on a little-endian machine, from 0x00RRGGBB.
    return 0xff000000u | ((p & 0xffu) << 16) | (p & 0xff00u) | ((p >> 16) & 0xffu);
}

// A run of pixels as RGBA words.
void toRgba(const Pixel* in, std::uint32_t* out, int count)
{
    int x = 0;
#ifdef __wasm_simd128__
    // Four at a time (the compiler leaves the shifts of rgbaWord one by
    // one): each word's bytes B, G, R turned round, the alpha byte set.
    const v128_t opaque = wasm_i32x4_splat(static_cast<std::int32_t>(0xff000000u));
    for (; x + 4 <= count; x += 4) {
        const v128_t p = wasm_v128_load(in + x);
        const v128_t turned = wasm_i8x16_shuffle(p, p, 2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
        wasm_v128_store(out + x, wasm_v128_or(turned, opaque));
    }
#endif
    // The count % 4 pixels the vector loop leaves, or the whole run without SIMD: of 10 pixels, x
    // = 8 and 9.
    for (; x < count; ++x)
        out[x] = rgbaWord(in[x]);
}

// The page's clock now.
Nanoseconds pageNow() { return PageNanoseconds(emscripten_get_now()); }

} // namespace

struct ArmsView {
    ArmsView(const Effect& e, int width, const RowBand& band)
        : effect(e), canvas(width, band), handlers(e, canvas), ticks(TickPeriod, pageNow())
    {
        handlers.activate();
        // Makes the first take hand over the whole surface, even where the activation painted
        // nothing.
        canvas.markAllChanged();
    }

    // The fatal error that ended the program: the handlers', else the frame's own.
    const std::string& error() const { return handlers.fatalMessage().empty() ? frameError : handlers.fatalMessage(); }

    const Effect& effect;
    // Declared before handlers, which is built on it: members are initialised in this order and
    // destroyed in reverse.
    TrackedCanvas canvas;
    EffectHandlers handlers;
    Pacer ticks;
    std::string frameError;
    PixelRect bounds;
    std::vector<PixelRect> parts;
    std::vector<std::uint32_t> rgba;
};

extern "C" {

EMSCRIPTEN_KEEPALIVE int arms_effect_count() { return static_cast<int>(effects::Catalogue().size()); }

EMSCRIPTEN_KEEPALIVE const char* arms_effect_name(int index)
{
    const auto all = effects::Catalogue();
    return index >= 0 && index < static_cast<int>(all.size()) ? all[index]->name : nullptr;
}

EMSCRIPTEN_KEEPALIVE ArmsView* arms_view_open(int effect, int width, int height)
{
    return arms_view_open_band(effect, width, height, 0, height);
}

EMSCRIPTEN_KEEPALIVE ArmsView* arms_view_open_band(int effect, int width, int height, int top, int rows)
{
    const auto all = effects::Catalogue();
    // With top < 0 ruled out first, height - top cannot overflow as top + rows could: with height
    // 100 and top 90, at most 10 rows pass.
    if (effect < 0 || effect >= static_cast<int>(all.size()) || width < 1 || height < 1 || width > MaxSide ||
        height > MaxSide || top < 0 || rows < 1 || rows > height - top)
        return nullptr;
    try {
        return new ArmsView(*all[effect], width, RowBand{top, rows, height});
    } catch (const std::bad_alloc&) {
        return nullptr; // more memory than the browser gives
    }
}

EMSCRIPTEN_KEEPALIVE void arms_view_close(ArmsView* view) { delete view; }

EMSCRIPTEN_KEEPALIVE int arms_view_run_due(ArmsView* view, double now, double stopAt)
{
    // RunDueTicks is not given frameError, so a resize that failed has to stop the ticks here.
    if (!view->frameError.empty())
        return 0;
    return static_cast<int>(RunDueTicks(view->handlers, view->ticks, PageNanoseconds(now), MaxTicksAtOnce,
                                        PageNanoseconds(stopAt), pageNow));
}

EMSCRIPTEN_KEEPALIVE int arms_most_ticks_at_once() { return static_cast<int>(MaxTicksAtOnce); }

EMSCRIPTEN_KEEPALIVE int arms_view_run(ArmsView* view, int count)
{
    int ran = 0;
    // tick() is tested last, so it runs only while another tick is wanted and no frame error
    // stands; one that returns false is not counted.
    while (ran < count && view->frameError.empty() && view->handlers.tick())
        ++ran;
    return ran;
}

EMSCRIPTEN_KEEPALIVE double arms_view_ticks(const ArmsView* view) { return static_cast<double>(view->handlers.ticks()); }

EMSCRIPTEN_KEEPALIVE const char* arms_view_error(const ArmsView* view)
{
    return view->error().empty() ? nullptr : view->error().c_str();
}

EMSCRIPTEN_KEEPALIVE void arms_view_resize(ArmsView* view, int width, int height)
{
    if (width < 1 || height < 1 || width > MaxSide || height > MaxSide)
        return;
    if (width == view->canvas.picture().width() && height == view->canvas.picture().height())
        return;
    try {
        view->canvas.resize(width, height);
    } catch (const std::bad_alloc&) {
        view->frameError = std::string(view->effect.name) + ": no memory for a surface of " + std::to_string(width) +
                      "x" + std::to_string(height) + " pixels";
    }
}

} // extern "C"

namespace {

// What changed, copied from the picture: the parts, or the whole box around them.
int takeChanged(ArmsView* view, bool wholeBox)
{
    // The canvas is deferred and paints what it holds in this call, so the picture is read only
    // after it.
    const Damage changed = view->canvas.takeChanged();
    // Only parts is cleared: bounds and rgba keep the values of the take before.
    if (changed.empty()) {
        view->parts.clear();
        return 0;
    }
    view->bounds = changed.bounds();
    view->parts = changed.rectangles();
    const PixelRect& b = view->bounds;
    view->rgba.resize(static_cast<std::size_t>(b.width) * b.height);
    const Raster& picture = view->canvas.picture();
    // Places a part relative to the box: with the box at (10, 20) and 100 wide, a part at (30, 25)
    // starts at word 5 * 100 + 20 = 520.
    const auto copy = [&](const PixelRect& part) {
        for (int y = part.y; y < part.y + part.height; ++y)
            toRgba(picture.row(y) + part.x,
                   view->rgba.data() + static_cast<std::size_t>(y - b.y) * b.width + (part.x - b.x), part.width);
    };
    if (wholeBox)
        copy(b);
    else
        for (const PixelRect& part : view->parts)
            copy(part);
    return static_cast<int>(view->parts.size());
}

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE int arms_view_take_changed(ArmsView* view) { return takeChanged(view, false); }

EMSCRIPTEN_KEEPALIVE int arms_view_take_changed_box(ArmsView* view) { return takeChanged(view, true); }

namespace {

int field(const PixelRect& r, int which)
{
    switch (which) {
    case 0: return r.x;
    case 1: return r.y;
    case 2: return r.width;
    case 3: return r.height;
    default: return 0;
    }
}

} // namespace

EMSCRIPTEN_KEEPALIVE int arms_view_bounds(const ArmsView* view, int which) { return field(view->bounds, which); }

EMSCRIPTEN_KEEPALIVE int arms_view_part(const ArmsView* view, int index, int which)
{
    return index >= 0 && index < static_cast<int>(view->parts.size()) ? field(view->parts[index], which) : 0;
}

// To be asked for again after each take, since growing rgba may move its bytes.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* arms_view_rgba(const ArmsView* view)
{
    return reinterpret_cast<const std::uint8_t*>(view->rgba.data());
}

} // extern "C"
