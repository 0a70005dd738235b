/*
 * Steps one effect's scene on a canvas and exposes it to a host as C functions compiled with
 * Emscripten. The host picks an effect by index, opens a view and passes that pointer to the other
 * view calls. It then alternates running ticks with taking the changed rectangle, whose pixels are
 * packed into a buffer the view owns. The rectangle and buffer stay as they are until the next
 * take.
 */
#include "web/view.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "canvas/tracked_canvas.h"
#include "effects/effects.h"
#include "web/tempo.h"

using namespace arms;

namespace {

// At this limit a picture has 16384 * 16384 = 268435456 pixels, which still fits a 32-bit int.
constexpr int MaxSide = 16384;

// For example, 0x00112233 becomes 0xff332211, stored as bytes 11 22 33 ff; alpha is forced to
// opaque.
std::uint32_t rgbaWord(Pixel p)
{
    // Bytes R, G, B, A in memory on a little-endian machine, from 0x00RRGGBB.
    return 0xff000000u | ((p & 0xffu) << 16) | (p & 0xff00u) | ((p >> 16) & 0xffu);
}

} // namespace

struct ArmsView {
    ArmsView(const Effect& e, int width, int height)
        : effect(e), canvas(width, height), tempo(emscripten_get_now())
    {
        InitialiseScene(effect, scene, canvas.SurfaceWidth(), canvas.SurfaceHeight());
        canvas.markAllChanged();
    }

    // One tick; false once a fatal error has ended the program.
    bool tick()
    {
        // The error is kept, so a failed view never ticks again.
        if (!error.empty())
            return false;
        try {
            ArmTick(effect, scene, canvas);
        } catch (const FatalError& e) {
            error = std::string(effect.name) + ": " + e.what();
            return false;
        }
        ++ticks;
        return true;
    }

    // Refers to the catalogue's effect itself, which must outlive the view.
    const Effect& effect;
    TrackedCanvas canvas;
    SceneState scene;
    TickTempo tempo;
    double ticks = 0;
    std::string error;
    PixelRect part;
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
    const auto all = effects::Catalogue();
    if (effect < 0 || effect >= static_cast<int>(all.size()) || width < 1 || height < 1 || width > MaxSide ||
        height > MaxSide)
        return nullptr;
    return new ArmsView(*all[effect], width, height);
}

EMSCRIPTEN_KEEPALIVE int arms_view_run_due(ArmsView* view, double now, double stopAt)
{
    // The tempo was started from emscripten_get_now(), so now and stopAt must be on that clock.
    const long due = view->tempo.due(now);
    int ran = 0;
    while (ran < due && view->tick()) {
        ++ran;
        // Checked after the tick, so a due tick runs even when stopAt has already passed.
        if (emscripten_get_now() >= stopAt)
            break;
    }
    return ran;
}

EMSCRIPTEN_KEEPALIVE int arms_view_run(ArmsView* view, int count)
{
    int ran = 0;
    while (ran < count && view->tick())
        ++ran;
    return ran;
}

EMSCRIPTEN_KEEPALIVE double arms_view_ticks(const ArmsView* view) { return view->ticks; }

EMSCRIPTEN_KEEPALIVE const char* arms_view_error(const ArmsView* view)
{
    return view->error.empty() ? nullptr : view->error.c_str();
}

EMSCRIPTEN_KEEPALIVE void arms_view_resize(ArmsView* view, int width, int height)
{
    if (width < 1 || height < 1 || width > MaxSide || height > MaxSide)
        return;
    if (width != view->canvas.picture().width() || height != view->canvas.picture().height())
        view->canvas.resize(width, height);
}

EMSCRIPTEN_KEEPALIVE int arms_view_take_changed(ArmsView* view)
{
    view->part = view->canvas.takeChanged();
    const PixelRect& part = view->part;
    // An empty rectangle leaves the previous pixels in rgba, so the host must heed the 0.
    if (part.empty())
        return 0;
    // Rows are packed without padding, part.width * 4 bytes each. Resizing may move the buffer, so
    // fetch its pointer again after each take.
    view->rgba.resize(static_cast<std::size_t>(part.width) * part.height);
    const Raster& picture = view->canvas.picture();
    std::uint32_t* out = view->rgba.data();
    for (int y = part.y; y < part.y + part.height; ++y) {
        const Pixel* in = picture.row(y) + part.x;
        for (int x = 0; x < part.width; ++x)
            *out++ = rgbaWord(in[x]);
    }
    return 1;
}

EMSCRIPTEN_KEEPALIVE int arms_view_part(const ArmsView* view, int field)
{
    const PixelRect& p = view->part;
    switch (field) {
    case 0: return p.x;
    case 1: return p.y;
    case 2: return p.width;
    case 3: return p.height;
    default: return 0;
    }
}

EMSCRIPTEN_KEEPALIVE const std::uint8_t* arms_view_rgba(const ArmsView* view)
{
    return reinterpret_cast<const std::uint8_t*>(view->rgba.data());
}

} // extern "C"
