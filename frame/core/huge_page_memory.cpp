#include "frame/core/huge_page_memory.h"

#include <algorithm>
#include <cstdint>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#define ARMS_HUGE_PAGES 1
#include <sys/mman.h>
#endif

namespace arms {

namespace {

#ifdef ARMS_HUGE_PAGES
// count pixels, zeroed, on memory mapped at a huge page's boundary and asked
// to lie on huge pages; null where nothing could be mapped. mapped is set to
// the bytes mapped.
Pixel* mapOnHugePages(std::size_t count, std::size_t& mapped)
{
    const std::size_t bytes = count * sizeof(Pixel);
    mapped = (bytes + HugePageBytes - 1) / HugePageBytes * HugePageBytes;
    // Mapped a huge page longer than needed, then trimmed to the boundary
    // inside: mmap itself only aligns to ordinary pages.
    const std::size_t reserved = mapped + HugePageBytes;
    void* start = mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (start == MAP_FAILED)
        return nullptr;
    const auto at = reinterpret_cast<std::uintptr_t>(start);
    const std::uintptr_t aligned = (at + HugePageBytes - 1) / HugePageBytes * HugePageBytes;
    if (aligned > at)
        munmap(start, aligned - at);
    if (const std::size_t after = at + reserved - (aligned + mapped); after > 0)
        munmap(reinterpret_cast<void*>(aligned + mapped), after);
    auto* pixels = reinterpret_cast<Pixel*>(aligned);
#ifdef MADV_HUGEPAGE
    // Refused (huge pages off, an old kernel), the mapping is ordinary
    // memory, as good as the heap's.
    madvise(pixels, mapped, MADV_HUGEPAGE);
#endif
    return pixels;
}

void unmap(Pixel* pixels, std::size_t mapped) { munmap(pixels, mapped); }
#else
// Elsewhere the heap's memory, as before.
Pixel* mapOnHugePages(std::size_t, std::size_t&) { return nullptr; }
void unmap(Pixel*, std::size_t) {}
#endif

} // namespace

HugePageMemory::~HugePageMemory()
{
    while (!held_.empty())
        release(held_.back().pixels);
}

Pixel* HugePageMemory::allocate(std::size_t count)
{
    if (count * sizeof(Pixel) >= HugePageBytes) {
        std::size_t mapped = 0;
        if (Pixel* pixels = mapOnHugePages(count, mapped)) {
            held_.push_back({pixels, mapped});
            return pixels;
        }
    }
    auto* pixels = new Pixel[count]();
    held_.push_back({pixels, 0});
    return pixels;
}

void HugePageMemory::release(Pixel* pixels)
{
    const auto found = std::find_if(held_.begin(), held_.end(), [pixels](const Held& h) { return h.pixels == pixels; });
    if (found == held_.end())
        return;
    if (found->mapped > 0)
        unmap(pixels, found->mapped);
    else
        delete[] pixels;
    held_.erase(found);
}

} // namespace arms
