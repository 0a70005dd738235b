#pragma once
// The raster's pixels (0x00RRGGBB, canvas/raster.h) in the layout of the
// display's own pixels: 15, 16, 24 or 30 bits of colour in 2, 3 or 4 bytes.
// The presentation calls it for every part it sends.

#include <array>
#include <cstdint>

#include "canvas/raster.h"

namespace arms {

// Where a display keeps each channel of a pixel, in the machine's byte
// order. Bits of alpha are set to opaque; any others are left 0.
struct PixelLayout {
    int bytesPerPixel = 4; // 2, 3 or 4
    std::uint32_t redMask = 0xff0000;
    std::uint32_t greenMask = 0x00ff00;
    std::uint32_t blueMask = 0x0000ff;
    std::uint32_t alphaMask = 0;

    friend bool operator==(const PixelLayout&, const PixelLayout&) = default;
};

// The layout holds every channel as a run of 1 to 16 bits in a pixel of
// 2 to 4 bytes.
bool Convertible(const PixelLayout& layout);

class PixelConversion {
public:
    explicit PixelConversion(const PixelLayout& layout);

    // Writes width x height raster pixels, their rows sourceStride pixels
    // apart, to target, its rows targetPitch bytes apart. Each channel is
    // scaled to its bits rounding to the nearest (255 is all ones).
    void convert(const Pixel* source, int sourceStride, int width, int height, std::uint8_t* target,
                 int targetPitch) const;

private:
    int bytesPerPixel_;
    bool same_; // the raster's own layout: rows copied as they are
    // Each channel level already in its place in a display pixel.
    std::array<std::uint32_t, 256> red_{}, green_{}, blue_{};
    std::uint32_t opaque_;
};

} // namespace arms
