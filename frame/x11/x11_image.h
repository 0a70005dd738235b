#pragma once
// The window's picture as an X image in the window's own pixel layout, for
// the visuals SDL has no window surface for (10 bits a channel): the
// presentation converts the raster into it and sends it with XPutImage.

#include <cstdint>
#include <memory>

#include "frame/core/pixel_layout.h"

struct SDL_Window;

namespace arms {

class X11Image {
public:
    // An image of the window's present size; nothing when the window is not
    // on X11. DisplayError, naming the depth, when the window's visual is not
    // TrueColor of 15 bits or more.
    static std::unique_ptr<X11Image> ForWindow(SDL_Window* window);
    ~X11Image();
    X11Image(const X11Image&) = delete;
    X11Image& operator=(const X11Image&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    std::uint8_t* pixels() { return pixels_.get(); }
    int pitch() const { return pitch_; }
    const PixelLayout& layout() const { return layout_; }

    // Shows that part of the image on the window.
    void send(int x, int y, int width, int height);

private:
    struct X;
    X11Image(std::unique_ptr<X> x, int width, int height, const PixelLayout& layout);

    std::unique_ptr<X> x_;
    int width_;
    int height_;
    int pitch_;
    PixelLayout layout_;
    std::unique_ptr<std::uint8_t[]> pixels_;
};

} // namespace arms
