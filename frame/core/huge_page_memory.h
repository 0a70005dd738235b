#pragma once
// Pixels of the program's own for a raster it paints and copies from (the
// Wayland window, SDL's surface): on Linux, a surface of a few megabytes and
// more lies on transparent huge pages, so that painting scattered runs across
// it does not spend a fifth and more of its time walking page tables. Where
// the system gives no huge pages, or the raster is small, the pixels are
// ordinary memory; asking never fails for want of huge pages.

#include <cstddef>
#include <vector>

#include "canvas/raster.h"

namespace arms {

// From this many bytes of pixels on, the memory is asked for in huge pages:
// the size of one on x86-64 and arm64.
inline constexpr std::size_t HugePageBytes = std::size_t{2} << 20;

// Not shared between threads: one raster allocates and releases through it.
class HugePageMemory : public PixelMemory {
public:
    HugePageMemory() = default;
    HugePageMemory(const HugePageMemory&) = delete;
    HugePageMemory& operator=(const HugePageMemory&) = delete;
    ~HugePageMemory() override;

    Pixel* allocate(std::size_t count) override;
    void release(Pixel* pixels) override;

private:
    struct Held {
        Pixel* pixels;
        // The bytes mapped for them, 0 for pixels on the heap.
        std::size_t mapped;
    };
    // What is out: one block, two while a raster is resized.
    std::vector<Held> held_;
};

} // namespace arms
