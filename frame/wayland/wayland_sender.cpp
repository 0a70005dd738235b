#include "frame/wayland/wayland_sender.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <poll.h>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>
#include <wayland-client.h>

#include "frame/core/buffer_pair.h"
#include "frame/sdl/display.h"
#include "frame/core/pixel_layout.h"
#include "frame/sdl/window_system.h"

namespace arms {

namespace {

// How long the painting thread waits for the compositor to let go of a
// buffer before the frame's change waits for the next frame (a compositor
// that has stopped answering, or shows nothing of the window).
constexpr Nanoseconds BufferWait = 250'000'000;
constexpr Nanoseconds BufferPoll = 1'000'000;
// Every compositor takes this layout; it is the raster's own.
constexpr int BytesPerPixel = 4;

void announced(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t)
{
    auto* shm = static_cast<wl_shm**>(data);
    if (std::strcmp(interface, wl_shm_interface.name) == 0 && !*shm)
        *shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
}

void withdrawn(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener registryListener{announced, withdrawn};

// The two buffers of one size in one mapping of shared memory.
struct Buffers {
    int width = 0;
    int height = 0;
    std::size_t size = 0; // of one buffer
    void* memory = MAP_FAILED;
    std::array<wl_buffer*, BufferPair::Count> buffers{};

    int pitch() const { return width * BytesPerPixel; }

    ~Buffers()
    {
        for (wl_buffer* b : buffers)
            if (b)
                wl_buffer_destroy(b);
        if (memory != MAP_FAILED)
            munmap(memory, size * buffers.size());
    }
};

// What a buffer's release event needs.
struct Release {
    BufferPair* pair = nullptr;
    int buffer = 0;
};

void released(void* data, wl_buffer*)
{
    const auto* r = static_cast<Release*>(data);
    r->pair->released(r->buffer);
}

const wl_buffer_listener bufferListener{released};

// The program's own queue on SDL's connection, and the shared memory bound
// through it; let go of in turn however far the start got.
struct OwnQueue {
    wl_event_queue* queue = nullptr;
    wl_display* display = nullptr; // SDL's display, its requests' events on the queue
    wl_registry* registry = nullptr;
    wl_shm* shm = nullptr;

    ~OwnQueue()
    {
        if (shm)
            wl_shm_destroy(shm);
        if (registry)
            wl_registry_destroy(registry);
        if (display)
            wl_proxy_wrapper_destroy(display);
        if (queue)
            wl_event_queue_destroy(queue);
    }
};

class WaylandSender : public FrameSender, public SendsIntoBuffers, public EventThreadStep {
public:
    WaylandSender(SDL_Window* window, wl_display* display, wl_surface* surface)
        : window_(window), display_(display), surface_(surface), conversion_(PixelLayout{})
    {
        for (int i = 0; i < BufferPair::Count; ++i)
            releases_[i] = {&pair_, i};
        // The program's own queue: SDL dispatches the default one, and would
        // run these listeners whenever it pumps its events.
        own_.queue = wl_display_create_queue(display_);
        own_.display = static_cast<wl_display*>(wl_proxy_create_wrapper(display_));
        wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(own_.display), own_.queue);
        own_.registry = wl_display_get_registry(own_.display);
        wl_registry_add_listener(own_.registry, &registryListener, &own_.shm);
        if (wl_display_roundtrip_queue(display_, own_.queue) < 0)
            throw DisplayError("lost the connection to " + DisplayDescription());
        if (!own_.shm)
            throw DisplayError("cannot draw on the window: " + DisplayDescription() + " offers no shared memory");
        // Made here first, where a failure can still end the program plainly.
        const PixelSize size = surfaceSize();
        install(make(size.width, size.height));
    }

    PixelSize surfaceSize() override
    {
        PixelSize size;
        SDL_GetWindowSizeInPixels(window_, &size.width, &size.height);
        return {std::max(size.width, 1), std::max(size.height, 1)};
    }

    SentFrame send(const Raster& raster, const Damage& changed) override
    {
        if (raster.width() != pair_.width() || raster.height() != pair_.height()) {
            std::unique_ptr<Buffers> made = make(raster.width(), raster.height());
            if (!made)
                return waitingOr(changed);
            install(std::move(made));
        }
        dispatch();
        pair_.write(raster, changed, conversion_);
        return waitingOr(changed);
    }

    // Waits for a buffer to write the next frame into: the event thread to
    // have shown the frame before, the compositor to let go of the one it
    // held.
    void waitForBuffer() override
    {
        const Nanoseconds until = MonotonicNow() + BufferWait;
        for (;;) {
            // What has come in, read here too should the event thread be
            // slow to: beside SDL's reading there, each queue's events land
            // in their queue whichever thread reads. The read is never held
            // prepared while waiting, which would hold up SDL's.
            // A broken connection dispatches nothing and the queue stays
            // full: no wait then, the event thread ends the program.
            while (wl_display_prepare_read_queue(display_, own_.queue) != 0)
                if (!dispatch())
                    return;
            pollfd connection{wl_display_get_fd(display_), POLLIN, 0};
            if (poll(&connection, 1, 0) > 0) {
                if (wl_display_read_events(display_) < 0)
                    return;
            } else {
                wl_display_cancel_read(display_);
            }
            dispatch();
            if (pair_.anyFree() || wl_display_get_error(display_) != 0 || MonotonicNow() >= until)
                return;
            SleepUntil(MonotonicNow() + BufferPoll);
        }
    }

    void deliver() override
    {
        std::lock_guard lock(buffersMutex_);
        if (!failure_.empty())
            throw DisplayError(failure_);
        if (!pair_.take(frame_))
            return;
        wl_surface_attach(surface_, buffers_->buffers[frame_.buffer], 0, 0);
        const bool inBufferUnits =
            wl_proxy_get_version(reinterpret_cast<wl_proxy*>(surface_)) >= WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION;
        for (const PixelRect& r : frame_.damage) {
            if (inBufferUnits)
                wl_surface_damage_buffer(surface_, r.x, r.y, r.width, r.height);
            else // the surface is not scaled: its units are the buffer's
                wl_surface_damage(surface_, r.x, r.y, r.width, r.height);
        }
        wl_surface_commit(surface_);
        wl_display_flush(display_);
    }

private:
    // The frame sent, or waiting for a buffer to be free.
    SentFrame waitingOr(const Damage& changed) const
    {
        if (pair_.behind())
            return {.waiting = true};
        return {.pixels = changed.area()};
    }

    // The events of the sender's queue handled; false once the connection is broken.
    bool dispatch() { return wl_display_dispatch_queue_pending(display_, own_.queue) >= 0; }

    // Buffers of that size, black; null (and the failure kept for the event
    // thread) when the memory cannot be had.
    std::unique_ptr<Buffers> make(int width, int height)
    {
        auto b = std::make_unique<Buffers>();
        b->width = width;
        b->height = height;
        b->size = static_cast<std::size_t>(b->pitch()) * static_cast<std::size_t>(height);
        const std::size_t total = b->size * b->buffers.size();
        const int file = memfd_create("window picture", MFD_CLOEXEC);
        if (file >= 0 && ftruncate(file, static_cast<off_t>(total)) == 0)
            b->memory = mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
        wl_shm_pool* pool = b->memory == MAP_FAILED ? nullptr
                                                    : wl_shm_create_pool(own_.shm, file, static_cast<std::int32_t>(total));
        if (file >= 0)
            close(file);
        if (!pool) {
            const std::string failure =
                "cannot make the window's picture (" + std::to_string(width) + "x" + std::to_string(height) + ")";
            std::lock_guard lock(buffersMutex_);
            if (!buffers_)
                throw DisplayError(failure);
            failure_ = failure;
            return nullptr;
        }
        for (std::size_t i = 0; i < b->buffers.size(); ++i) {
            b->buffers[i] = wl_shm_pool_create_buffer(pool, static_cast<std::int32_t>(i * b->size), width, height,
                                                      b->pitch(), WL_SHM_FORMAT_XRGB8888);
            wl_buffer_add_listener(b->buffers[i], &bufferListener, &releases_[i]);
        }
        wl_shm_pool_destroy(pool);
        return b;
    }

    // In place of the buffers before, which go once the event thread no
    // longer shows from them; the compositor copes with a buffer destroyed
    // while it shows it until the next is attached.
    void install(std::unique_ptr<Buffers> made)
    {
        std::array<std::uint8_t*, BufferPair::Count> pixels{};
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<std::uint8_t*>(made->memory) + i * made->size;
        std::unique_ptr<Buffers> before;
        {
            std::lock_guard lock(buffersMutex_);
            before = std::exchange(buffers_, std::move(made));
            pair_.reset(buffers_->width, buffers_->height, pixels, buffers_->pitch(), BytesPerPixel);
        }
    }

    SDL_Window* window_;
    wl_display* display_;
    wl_surface* surface_;
    PixelConversion conversion_;
    // Before the buffers, made on it, so that it goes after them.
    OwnQueue own_;
    BufferPair pair_;
    std::array<Release, BufferPair::Count> releases_;

    // The buffers are replaced on the painting thread while the event
    // thread may be attaching one.
    std::mutex buffersMutex_;
    std::unique_ptr<Buffers> buffers_;
    std::string failure_;
    // The event thread's: the frame it shows.
    BufferPair::Frame frame_;
};

} // namespace

std::unique_ptr<FrameSender> MakeWaylandSender(SDL_Window* window)
{
    const std::optional<SDL_SysWMinfo> info = WindowSystemInfo(window, SDL_SYSWM_WAYLAND);
    if (!info)
        return nullptr;
    return std::make_unique<WaylandSender>(window, info->info.wl.display, info->info.wl.surface);
}

} // namespace arms
