/*
 * Copies the changed parts of a raster into one of two shared memory buffers and hands that buffer
 * to the compositor. ForWindow sets up the buffers on an event queue of their own, and show does
 * the rest for each frame. A buffer is busy from its commit until its release event, which show
 * itself dispatches on its next call. Each buffer remembers what it has missed, and a part that
 * finds both busy is kept for a later call.
 */
#include "frame/wayland_image.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include "frame/display.h"

namespace arms {

namespace {

// The smallest rectangle around both: {0, 0, 10, 10} and {20, 5, 10, 10} give {0, 0, 30, 15}. It
// may take in pixels of neither, which only costs some extra copying. An empty one is passed over,
// or its origin would stretch the result.
PixelRect united(PixelRect a, PixelRect b)
{
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    const int left = std::min(a.x, b.x);
    const int top = std::min(a.y, b.y);
    const int right = std::max(a.x + a.width, b.x + b.width);
    const int bottom = std::max(a.y + a.height, b.y + b.height);
    return {left, top, right - left, bottom - top};
}

} // namespace

struct WaylandImage::Wayland {
    // One buffer the compositor may be reading, one to write the next frame
    // into.
    struct Buffer {
        wl_buffer* buffer = nullptr;
        std::uint8_t* pixels = nullptr;
        bool busy = false;
        // What changed since this buffer was last shown: it is brought up
        // to date there before it is shown again.
        PixelRect stale;
    };

    // The display and the surface belong to SDL and are not destroyed here; the queue and what is
    // made on it are this struct's.
    wl_display* display = nullptr;
    wl_surface* surface = nullptr;
    wl_event_queue* queue = nullptr;
    wl_display* displayOnQueue = nullptr; // the display, its requests' events on the queue
    wl_registry* registry = nullptr;
    wl_shm* shm = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
    std::size_t size = 0; // of one buffer
    // MAP_FAILED rather than null marks "not mapped", as that is what mmap returns on failure.
    void* memory = MAP_FAILED;
    std::array<Buffer, 2> buffers;
    PixelRect waiting; // parts no buffer was free for

    // Also runs when ForWindow throws halfway, hence a test for each member. The queue goes last,
    // after the proxies that are assigned to it.
    ~Wayland()
    {
        for (Buffer& b : buffers)
            if (b.buffer)
                wl_buffer_destroy(b.buffer);
        if (memory != MAP_FAILED)
            munmap(memory, size * buffers.size());
        if (shm)
            wl_shm_destroy(shm);
        if (registry)
            wl_registry_destroy(registry);
        if (displayOnQueue)
            wl_proxy_wrapper_destroy(displayOnQueue);
        if (queue)
            wl_event_queue_destroy(queue);
    }
};

namespace {

// Runs within the round trip in ForWindow and binds the first wl_shm announced; the pointer stays
// null if there is none.
void announced(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t)
{
    auto* shm = static_cast<wl_shm**>(data);
    if (std::strcmp(interface, wl_shm_interface.name) == 0 && !*shm)
        *shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
}

void withdrawn(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener registryListener{announced, withdrawn};

// The data is the address of the buffer's busy flag, so a Wayland must not move in memory once its
// listeners are added; handing on the unique_ptr leaves it in place.
void released(void* busy, wl_buffer*) { *static_cast<bool*>(busy) = false; }

const wl_buffer_listener bufferListener{released};

} // namespace

std::unique_ptr<WaylandImage> WaylandImage::ForWindow(SDL_Window* window)
{
    SDL_SysWMinfo info;
    // SDL fills the structure according to the version it finds there, so this has to come before
    // the call.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND)
        return nullptr;
    auto w = std::make_unique<Wayland>();
    w->display = info.info.wl.display;
    w->surface = info.info.wl.surface;
    SDL_GetWindowSizeInPixels(window, &w->width, &w->height);
    // At least one pixel each way, since a mapping of no bytes fails.
    w->width = std::max(w->width, 1);
    w->height = std::max(w->height, 1);
    // Four bytes a pixel: a window of 800x600 has a pitch of 3200 and 1,920,000 bytes a buffer,
    // 3,840,000 for the two.
    w->pitch = w->width * 4;
    w->size = static_cast<std::size_t>(w->pitch) * static_cast<std::size_t>(w->height);

    // The program's own queue: SDL dispatches the default one, and would
    // run these listeners whenever it pumps its events.
    w->queue = wl_display_create_queue(w->display);
    // Objects made through the wrapper start out on its queue. Setting the queue on the registry
    // after its creation would leave a gap in which another thread could dispatch its events from
    // the default queue.
    w->displayOnQueue = static_cast<wl_display*>(wl_proxy_create_wrapper(w->display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(w->displayOnQueue), w->queue);
    w->registry = wl_display_get_registry(w->displayOnQueue);
    wl_registry_add_listener(w->registry, &registryListener, &w->shm);
    // The announcements are sent before the answer to the round trip, so shm is settled once this
    // returns.
    if (wl_display_roundtrip_queue(w->display, w->queue) < 0)
        throw DisplayError("lost the connection to " + DisplayDescription());
    if (!w->shm)
        throw DisplayError("cannot draw on the window: " + DisplayDescription() + " offers no shared memory");

    const int file = memfd_create("window picture", MFD_CLOEXEC);
    if (file < 0 || ftruncate(file, static_cast<off_t>(w->size * w->buffers.size())) != 0) {
        if (file >= 0)
            close(file);
        throw DisplayError("cannot make the window's picture (" + std::to_string(w->width) + "x" +
                           std::to_string(w->height) + ")");
    }
    // One mapping holds both buffers, the second starting at byte size.
    w->memory = mmap(nullptr, w->size * w->buffers.size(), PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
    wl_shm_pool* pool = w->memory == MAP_FAILED
                            ? nullptr
                            : wl_shm_create_pool(w->shm, file, static_cast<std::int32_t>(w->size * w->buffers.size()));
    // The mapping and the pool keep the memory alive without the descriptor.
    close(file);
    if (!pool)
        throw DisplayError("cannot make the window's picture (" + std::to_string(w->width) + "x" +
                           std::to_string(w->height) + ")");
    for (std::size_t i = 0; i < w->buffers.size(); ++i) {
        Wayland::Buffer& b = w->buffers[i];
        b.buffer = wl_shm_pool_create_buffer(pool, static_cast<std::int32_t>(i * w->size), w->width, w->height,
                                             w->pitch, WL_SHM_FORMAT_XRGB8888);
        wl_buffer_add_listener(b.buffer, &bufferListener, &b.busy);
        b.pixels = static_cast<std::uint8_t*>(w->memory) + i * w->size;
        // Black, as the raster starts; shown whole the first time.
        b.stale = {0, 0, w->width, w->height};
    }
    // The buffers outlive the pool they were made from.
    wl_shm_pool_destroy(pool);
    std::memset(w->memory, 0, w->size * w->buffers.size());
    return std::unique_ptr<WaylandImage>(new WaylandImage(std::move(w)));
}

WaylandImage::WaylandImage(std::unique_ptr<Wayland> wayland) : wayland_(std::move(wayland)) {}

WaylandImage::~WaylandImage() = default;

int WaylandImage::width() const { return wayland_->width; }

int WaylandImage::height() const { return wayland_->height; }

void WaylandImage::show(const Raster& raster, PixelRect part, const PixelConversion& conversion)
{
    Wayland& w = *wayland_;
    // The releases that have come in.
    wl_display_dispatch_queue_pending(w.display, w.queue);
    part = united(w.waiting, part);
    const auto free = std::find_if(w.buffers.begin(), w.buffers.end(), [](const auto& b) { return !b.busy; });
    if (free == w.buffers.end()) {
        w.waiting = part;
        return;
    }
    w.waiting = {};
    // Both buffers miss this part, the busy one too. Say the second buffer is shown with {0, 0,
    // 10, 10} and then the first with {20, 0, 10, 10}: the first converts {0, 0, 30, 10}, having
    // missed the earlier part, though the damage names only the new one.
    for (Wayland::Buffer& b : w.buffers)
        b.stale = united(b.stale, part);
    // Brought up to date where the picture changed since it was shown, which
    // takes in this part.
    const int right = std::min({free->stale.x + free->stale.width, raster.width(), w.width});
    const int bottom = std::min({free->stale.y + free->stale.height, raster.height(), w.height});
    if (right > free->stale.x && bottom > free->stale.y)
        conversion.convert(raster.row(free->stale.y) + free->stale.x, raster.width(), right - free->stale.x,
                           bottom - free->stale.y,
                           free->pixels + static_cast<std::ptrdiff_t>(free->stale.y) * w.pitch + free->stale.x * 4,
                           w.pitch);
    free->stale = {};
    wl_surface_attach(w.surface, free->buffer, 0, 0);
    // Against what the compositor shows, the other buffer, only the part
    // changed.
    if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(w.surface)) >= WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION)
        wl_surface_damage_buffer(w.surface, part.x, part.y, part.width, part.height);
    else // the surface is not scaled: its units are the buffer's
        wl_surface_damage(w.surface, part.x, part.y, part.width, part.height);
    // The attached buffer and its damage take effect together here, so both must be set before it.
    wl_surface_commit(w.surface);
    // From here the pixels are the compositor's to read, and show does not write them until the
    // release clears the flag.
    free->busy = true;
    // Requests are only queued up to here; without the flush the frame could sit unsent until
    // something else flushes the connection.
    wl_display_flush(w.display);
}

} // namespace arms
