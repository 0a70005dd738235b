#pragma once
// Decoding a fuzzer's bytes into what a canvas is asked to do: surface sides,
// coordinates and pen widths. Past the end of the input every byte is 0.

#include <cstdint>
#include <cstring>

#include "canvas/canvas.h"

namespace arms::fuzzing {

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool empty() const { return used_ >= size_; }

    std::uint8_t byte() { return empty() ? 0 : data_[used_++]; }

    std::uint16_t word() { return static_cast<std::uint16_t>(byte() | (byte() << 8)); }

    // Raw bits, or a value in -128 .. 128 with 1/256 steps (near a surface
    // of at most 64 pixels, ends on and off it, fractions on pixel edges).
    float coordinate()
    {
        if (byte() % 4 == 0) {
            const std::uint32_t bits = static_cast<std::uint32_t>(word()) | (static_cast<std::uint32_t>(word()) << 16);
            float value;
            std::memcpy(&value, &bits, sizeof value);
            return value;
        }
        return static_cast<float>(static_cast<std::int16_t>(word())) / 256.0f;
    }

    // Mostly small widths, sometimes anything up to the largest.
    int penWidth()
    {
        const std::uint8_t choice = byte();
        if (choice < 224)
            return 1 + choice % 40;
        return 1 + word() % MaxPenWidth;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t used_ = 0;
};

} // namespace arms::fuzzing
