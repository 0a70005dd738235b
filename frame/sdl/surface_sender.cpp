#include "frame/sdl/surface_sender.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "frame/sdl/display.h"
#include "frame/core/pixel_layout.h"

namespace arms {

namespace {

PixelLayout layoutOf(const SDL_PixelFormat& format)
{
    return {format.BytesPerPixel, format.Rmask, format.Gmask, format.Bmask, format.Amask};
}

class SurfaceSender : public FrameSender, public SendsOnEventThread {
public:
    explicit SurfaceSender(SDL_Window* window) : window_(window) { attach(); }

    // The window surface taken afresh, as after a size change.
    PixelSize surfaceSize() override
    {
        attach();
        return {surface_->w, surface_->h};
    }

    // Copies the parts of the raster to the window and shows them. All
    // counts as lost when the surface had gone stale: it is taken afresh.
    SentFrame send(const Raster& raster, const Damage& changed) override
    {
        const std::vector<PixelRect> parts = changed.rectangles();
        SentFrame sent{AreaOf(parts)};
        std::vector<SDL_Rect> rects;
        for (const PixelRect& part : parts) {
            SDL_Rect rect;
            if (convert(raster, part, rect))
                rects.push_back(rect);
        }
        if (rects.empty() || SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size())) == 0)
            return sent;
        attach();
        sent.allLost = true;
        return sent;
    }

private:
    void attach()
    {
        surface_ = SDL_GetWindowSurface(window_);
        if (!surface_)
            throw DisplayError("cannot draw on the window (SDL: " + std::string(SDL_GetError()) + ")");
        const PixelLayout layout = layoutOf(*surface_->format);
        if (!Convertible(layout))
            throw DisplayError("cannot draw on the window: its pixels are " +
                               std::to_string(surface_->format->BitsPerPixel) + "-bit " +
                               SDL_GetPixelFormatName(surface_->format->format));
        conversion_.emplace(layout);
    }

    // Converts the part into the window's pixels; false where it lies
    // outside what both hold.
    bool convert(const Raster& raster, const PixelRect& part, SDL_Rect& rect)
    {
        // Raster and surface differ in size only between a size change and
        // the event that reports it; show what both hold.
        const int right = std::min({part.x + part.width, raster.width(), surface_->w});
        const int bottom = std::min({part.y + part.height, raster.height(), surface_->h});
        if (part.empty() || right <= part.x || bottom <= part.y)
            return false;
        rect = {part.x, part.y, right - part.x, bottom - part.y};
        const int pitch = surface_->pitch;
        conversion_->convert(raster.row(rect.y) + rect.x, raster.width(), rect.w, rect.h,
                             static_cast<Uint8*>(surface_->pixels) + static_cast<std::ptrdiff_t>(rect.y) * pitch +
                                 rect.x * surface_->format->BytesPerPixel,
                             pitch);
        return true;
    }

    SDL_Window* window_;
    SDL_Surface* surface_ = nullptr;
    std::optional<PixelConversion> conversion_;
};

} // namespace

std::unique_ptr<FrameSender> MakeSurfaceSender(SDL_Window* window) { return std::make_unique<SurfaceSender>(window); }

} // namespace arms
