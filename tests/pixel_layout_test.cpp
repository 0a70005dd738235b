// The raster's pixels in the layouts displays keep theirs in.

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frame/core/pixel_layout.h"
#include "tests/case_name.h"

namespace arms {
namespace {

// Checks the conversion of raster pixels into a display's own pixel layout, and which layouts are
// refused. Each case pairs a layout with the values three sample colours must become in it. The
// parameterised test converts a small part of a wider raster into a padded buffer, reads each
// pixel back as a number and compares it, then looks at the padding. A separate test takes layouts
// that each break one rule and expects Convertible to turn them down.
struct LayoutCase {
    std::string what;
    PixelLayout layout;
    // What 0xffc864 (255, 200, 100), 0x000000 and 0x0180ff become.
    std::uint32_t lit, black, mixed;
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.what; }

class Layouts : public testing::TestWithParam<LayoutCase> {};

// Builds the value from the highest byte down, so the lowest address holds the lowest bits
// whatever the host's byte order: bytes 64 c8 ff in memory read as 0xffc864. Going byte by byte
// also allows three-byte pixels and rows that start at odd addresses.
std::uint32_t readPixel(const std::vector<std::uint8_t>& bytes, int bytesPerPixel, int x, int y, int pitch)
{
    std::uint32_t value = 0;
    for (int b = bytesPerPixel - 1; b >= 0; --b)
        value = value << 8 | bytes[static_cast<std::size_t>(y * pitch + x * bytesPerPixel + b)];
    return value;
}

TEST_P(Layouts, EveryPixelOfThePartLandsInTheDisplaysLayout)
{
    const LayoutCase& c = GetParam();
    // A refused layout ends the case here, before anything is converted with it.
    ASSERT_TRUE(Convertible(c.layout));
    // A 3 x 2 part of a raster 5 pixels wide, into rows with room to spare.
    const std::vector<Pixel> raster = {0xffc864, 0x000000, 0x0180ff, 7, 7,
                                       0x0180ff, 0xffc864, 0x000000, 7, 7};
    // Five spare bytes make the pitch 11, 14 or 17 for 2, 3 or 4 bytes a pixel, so it is no
    // multiple of the pixel size and a pitch counted in pixels would show.
    const int pitch = 3 * c.layout.bytesPerPixel + 5;
    // The 0xee filler makes a stray write into the spare bytes visible.
    std::vector<std::uint8_t> target(static_cast<std::size_t>(2 * pitch), 0xee);
    PixelConversion(c.layout).convert(raster.data(), 5, 3, 2, target.data(), pitch);
    // The second row holds the same colours in another order, so swapped or repeated rows fail.
    // Stepping the source by 3 pixels instead of 5 would bring in the 7s.
    const std::uint32_t expected[2][3] = {{c.lit, c.black, c.mixed}, {c.mixed, c.lit, c.black}};
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(readPixel(target, c.layout.bytesPerPixel, x, y, pitch), expected[y][x])
                << "pixel " << x << "," << y;
        // Nothing written past the part.
        for (int b = 3 * c.layout.bytesPerPixel; b < pitch; ++b)
            EXPECT_EQ(target[static_cast<std::size_t>(y * pitch + b)], 0xee) << "byte " << b << " of row " << y;
    }
}

INSTANTIATE_TEST_SUITE_P(
    PixelLayout, Layouts,
    testing::Values(
        LayoutCase{"the raster's own", {4, 0xff0000, 0x00ff00, 0x0000ff, 0}, 0xffc864, 0, 0x0180ff},
        LayoutCase{"32 bits, blue high", {4, 0x0000ff, 0x00ff00, 0xff0000, 0}, 0x64c8ff, 0, 0xff8001},
        LayoutCase{"32 bits with alpha", {4, 0xff0000, 0x00ff00, 0x0000ff, 0xff000000}, 0xffffc864, 0xff000000,
                   0xff0180ff},
        // 24 bits in three bytes, lowest first.
        LayoutCase{"24 bits packed", {3, 0xff0000, 0x00ff00, 0x0000ff, 0}, 0xffc864, 0, 0x0180ff},
        // 5-6-5: 255 -> 31, 200 -> 49 (200 * 63 / 255 = 49.4), 100 -> 12 (12.2);
        // 1 -> 0, 128 -> 32 (31.6), 255 -> 31.
        LayoutCase{"16 bits", {2, 0xf800, 0x07e0, 0x001f, 0}, 31u << 11 | 49u << 5 | 12u, 0,
                   0u << 11 | 32u << 5 | 31u},
        // 5-5-5: 200 -> 24 (24.3), 128 -> 16 (15.6).
        LayoutCase{"15 bits", {2, 0x7c00, 0x03e0, 0x001f, 0}, 31u << 10 | 24u << 5 | 12u, 0,
                   0u << 10 | 16u << 5 | 31u},
        // 10 bits a channel: 255 -> 1023, 200 -> 802 (802.4), 100 -> 401 (401.2);
        // 1 -> 4 (4.01), 128 -> 514 (513.5, rounded up).
        LayoutCase{"30 bits", {4, 0x3ff00000, 0x000ffc00, 0x000003ff, 0}, 1023u << 20 | 802u << 10 | 401u, 0,
                   4u << 20 | 514u << 10 | 1023u},
        LayoutCase{"30 bits, blue high", {4, 0x000003ff, 0x000ffc00, 0x3ff00000, 0}, 401u << 20 | 802u << 10 | 1023u,
                   0, 1023u << 20 | 514u << 10 | 4u}),
    CaseName<LayoutCase>);

TEST(PixelLayout, LayoutsThatCannotHoldAPixelAreRefused)
{
    // The one-byte entry has separate, unbroken masks that fit its byte, so only its size can rule
    // it out.
    const PixelLayout refused[] = {
        {1, 0xe0, 0x1c, 0x03, 0},                    // a byte a pixel
        {5, 0xff0000, 0x00ff00, 0x0000ff, 0},        // wider than 32 bits
        {2, 0xff0000, 0x00ff00, 0x0000ff, 0},        // masks past the pixel's bytes
        {4, 0xff0000, 0xff0000, 0x0000ff, 0},        // two channels in the same bits
        {4, 0xf0f000, 0x000f00, 0x0000ff, 0},        // a channel in two runs
        {4, 0, 0x00ff00, 0x0000ff, 0},               // a channel missing
    };
    for (const PixelLayout& layout : refused)
        EXPECT_FALSE(Convertible(layout)) << layout.bytesPerPixel << " bytes, masks " << std::hex << layout.redMask
                                          << " " << layout.greenMask << " " << layout.blueMask;
}

} // namespace
} // namespace arms
