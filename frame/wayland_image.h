#pragma once
// The window's picture on Wayland in buffers of shared memory of the
// program's, attached to SDL's surface of the window: Wayland has no window
// surface of SDL's, and the one SDL keeps in a GL texture draws the whole
// window again for every frame.

#include <memory>

#include "canvas/raster.h"
#include "canvas/tracked_canvas.h"
#include "frame/pixel_layout.h"

struct SDL_Window;

namespace arms {

class WaylandImage {
public:
    // Buffers of the window's present size in pixels; nothing when the
    // window is not on Wayland. DisplayError when the compositor offers no
    // shared memory.
    static std::unique_ptr<WaylandImage> ForWindow(SDL_Window* window);
    ~WaylandImage();
    WaylandImage(const WaylandImage&) = delete;
    WaylandImage& operator=(const WaylandImage&) = delete;

    int width() const;
    int height() const;
    // Every compositor takes this layout; it is the raster's own.
    static PixelLayout layout() { return {}; }

    // Shows that part of the raster. While the compositor still reads both
    // buffers the part waits, and goes with the next.
    void show(const Raster& raster, PixelRect part, const PixelConversion& conversion);

private:
    struct Wayland;
    explicit WaylandImage(std::unique_ptr<Wayland> wayland);

    std::unique_ptr<Wayland> wayland_;
};

} // namespace arms
