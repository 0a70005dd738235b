/*
 * Converts raster pixels to a display's layout by looking up each colour channel in a table that
 * the constructor fills from the layout's masks, then combining the three results with the alpha
 * bits. Convertible has to accept a layout before a PixelConversion is built from it, as the
 * constructor itself checks nothing.
 */
#include "frame/core/pixel_layout.h"

#include <bit>
#include <cstring>

namespace arms {

namespace {

// A run of bits of a mask: where it starts and how many.
struct Run {
    int shift;
    int bits;
};

Run runOf(std::uint32_t mask) { return {std::countr_zero(mask), std::popcount(mask)}; }

bool contiguous(std::uint32_t mask)
{
    const Run run = runOf(mask);
    // Zero is ruled out first because its shift would be 32, undefined for a 32-bit value; the
    // limit of 16 bits likewise keeps 1u << bits defined. 0xf800 passes with 31 on both sides,
    // while 0x5 fails with 5 against 3.
    return mask != 0 && run.bits <= 16 && (mask >> run.shift) == (1u << run.bits) - 1;
}

void fillTable(std::array<std::uint32_t, 256>& table, std::uint32_t mask)
{
    const Run run = runOf(mask);
    const std::uint32_t top = (1u << run.bits) - 1;
    // Adding 127 before dividing by 255 rounds to the nearest: for mask 0xf800, level 128 gives
    // (128 * 31 + 127) / 255 = 16, shifted by 11 to 0x8000. With at most 16 bits the product fits
    // in 32.
    for (std::uint32_t level = 0; level < 256; ++level)
        table[level] = ((level * top + 127) / 255) << run.shift;
}

} // namespace

bool Convertible(const PixelLayout& layout)
{
    if (layout.bytesPerPixel < 2 || layout.bytesPerPixel > 4)
        return false;
    // Worked out in 64 bits because a four-byte pixel shifts by 32.
    const std::uint64_t room = (std::uint64_t{1} << (8 * layout.bytesPerPixel)) - 1;
    const std::uint32_t masks[] = {layout.redMask, layout.greenMask, layout.blueMask};
    for (const std::uint32_t mask : masks)
        if (!contiguous(mask) || mask > room)
            return false;
    // A bit shared by two masks would mix their channels when convert ORs the table entries
    // together.
    return (layout.redMask & layout.greenMask) == 0 && (layout.redMask & layout.blueMask) == 0 &&
           (layout.greenMask & layout.blueMask) == 0;
}

PixelConversion::PixelConversion(const PixelLayout& layout)
    : bytesPerPixel_(layout.bytesPerPixel), same_(layout == PixelLayout{}), opaque_(layout.alphaMask)
{
    fillTable(red_, layout.redMask);
    fillTable(green_, layout.greenMask);
    fillTable(blue_, layout.blueMask);
}

void PixelConversion::convert(const Pixel* source, int sourceStride, int width, int height, std::uint8_t* target,
                              int targetPitch) const
{
    for (int y = 0; y < height; ++y) {
        const Pixel* in = source + static_cast<std::ptrdiff_t>(y) * sourceStride;
        std::uint8_t* out = target + static_cast<std::ptrdiff_t>(y) * targetPitch;
        if (same_) {
            std::memcpy(out, in, static_cast<std::size_t>(width) * sizeof(Pixel));
            continue;
        }
        for (int x = 0; x < width; ++x) {
            const Pixel p = in[x];
            const std::uint32_t value = red_[(p >> 16) & 0xff] | green_[(p >> 8) & 0xff] | blue_[p & 0xff] | opaque_;
            switch (bytesPerPixel_) {
            case 2: {
                const auto two = static_cast<std::uint16_t>(value);
                std::memcpy(out + 2 * x, &two, 2);
                break;
            }
            case 3: // the low three bytes, lowest first
                out[3 * x] = static_cast<std::uint8_t>(value);
                out[3 * x + 1] = static_cast<std::uint8_t>(value >> 8);
                out[3 * x + 2] = static_cast<std::uint8_t>(value >> 16);
                break;
            default:
                std::memcpy(out + 4 * x, &value, 4);
                break;
            }
        }
    }
}

} // namespace arms
