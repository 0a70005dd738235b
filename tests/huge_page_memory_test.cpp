#include "frame/core/huge_page_memory.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace arms {
namespace {

bool AllZero(const Pixel* pixels, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        if (pixels[i] != 0)
            return false;
    return true;
}

std::uintptr_t Address(const Pixel* pixels) { return reinterpret_cast<std::uintptr_t>(pixels); }

TEST(HugePageMemory, GivesZeroedPixelsOfEverySize)
{
    HugePageMemory memory;
    const std::size_t hugePage = HugePageBytes / sizeof(Pixel);
    for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{1000}, hugePage - 1, hugePage,
                                    3840 * 2160 + std::size_t{3}}) {
        Pixel* pixels = memory.allocate(count);
        ASSERT_NE(pixels, nullptr) << count;
        EXPECT_TRUE(AllZero(pixels, count)) << count;
        if (count > 0) {
            // Every pixel is there to write, the last one too.
            pixels[0] = 0xffffff;
            pixels[count - 1] = 0xabcdef;
            EXPECT_EQ(pixels[count - 1], 0xabcdefu);
        }
        memory.release(pixels);
    }
}

#if defined(__linux__)
TEST(HugePageMemory, LaysLargeRastersOnHugePageBoundaries)
{
    HugePageMemory memory;
    Pixel* large = memory.allocate(HugePageBytes / sizeof(Pixel) * 3 + 5);
    EXPECT_EQ(Address(large) % HugePageBytes, 0u);
    memory.release(large);
}
#endif

TEST(HugePageMemory, KeepsBlocksApartUntilEachIsReleased)
{
    HugePageMemory memory;
    const std::size_t count = 1920 * 1080;
    Pixel* first = memory.allocate(count);
    Pixel* second = memory.allocate(count);
    Pixel* small = memory.allocate(64);
    const bool apart = Address(first) + count * sizeof(Pixel) <= Address(second) ||
                       Address(second) + count * sizeof(Pixel) <= Address(first);
    EXPECT_TRUE(apart);
    first[count - 1] = 1;
    second[0] = 2;
    small[63] = 3;
    memory.release(first);
    EXPECT_EQ(second[0], 2u);
    EXPECT_EQ(small[63], 3u);
    memory.release(second);
    // What is still out when the memory goes is given back with it (under
    // the sanitizers, a leak otherwise).
}

TEST(HugePageMemory, HoldsARasterThroughItsResizes)
{
    HugePageMemory memory;
    Raster raster(3840, 2160, &memory);
    EXPECT_EQ(raster.at(3839, 2159), 0u);
    raster.fillSpan(500, 100, 200, 0x123456);
    raster.fillSpan(2000, 100, 3000, 0x123456);
    raster.resize(1920, 1080);
    EXPECT_EQ(raster.at(150, 500), 0x123456u);
    raster.resize(3840, 2160);
    EXPECT_EQ(raster.at(150, 500), 0x123456u) << "what overlaps is kept";
    EXPECT_EQ(raster.at(150, 2000), 0u) << "the rest is black, on fresh memory";
    raster.fillSpan(2159, 3830, 3840, 0x654321);
    EXPECT_EQ(raster.at(3839, 2159), 0x654321u);
    Raster copy = raster;
    EXPECT_EQ(copy.at(3839, 2159), 0x654321u);
}

} // namespace
} // namespace arms
