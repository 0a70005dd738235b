#pragma once
// Frames through two buffers of the program's that a compositor reads (a
// Wayland window's shared memory): the compositor may hold one while the
// next frame is written into the other, and a buffer it holds is never
// written. The painting thread writes a frame into a free buffer, bringing
// it up to date with every change since that buffer was last shown; the
// thread that talks to the compositor takes the frame up and shows it.
// When the compositor holds both, the change waits for the next frame.

#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

#include "canvas/damage.h"
#include "canvas/raster.h"
#include "frame/core/pixel_layout.h"

namespace arms {

class BufferPair {
public:
    static constexpr int Count = 2;
    // Rectangles of damage a frame tells the compositor at most: each is a
    // request sent from the thread that handles the events, and ribbons
    // across a large surface change a thousand tiles' runs and more a frame.
    // Beyond, the blocks go coarser (Damage::rectanglesAtMost).
    static constexpr std::size_t MostDamage = 64;

    // A frame for the compositor: the buffer to show and what changed
    // against the frame shown before.
    struct Frame {
        int buffer = -1;
        std::vector<PixelRect> damage;
    };

    // Painting thread: buffers of a new size, pixels[i] the first row of
    // buffer i, rows pitch bytes apart, in the conversion's layout. None is
    // held; all of each is to be written, and the frame ready, if any, is
    // dropped.
    void reset(int width, int height, const std::array<std::uint8_t*, Count>& pixels, int pitch, int bytesPerPixel);
    int width() const { return width_; }
    int height() const { return height_; }

    // Painting thread: the raster (of the buffers' size) written into a free
    // buffer where it changed since that buffer was shown, and the frame
    // made ready. False when no buffer is free: the change waits.
    bool write(const Raster& raster, const Damage& changed, const PixelConversion& conversion);

    // Painting thread: a change waits for a buffer to be free.
    bool behind() const { return behind_; }

    // A buffer is free to be written: the compositor does not hold it, and
    // the frame before has been taken.
    bool anyFree() const;

    // The frame ready, taken into frame (its lists swapped, so that they
    // keep their room); its buffer counts as held from now until released.
    // False when no frame is ready.
    bool take(Frame& frame);

    // The compositor let go of the buffer.
    void released(int buffer);

private:
    enum class State { Free, Ready, Held };

    // The buffer free to be written, or -1; under the lock.
    int writable() const;

    int width_ = 0;
    int height_ = 0;
    int pitch_ = 0;
    int bytesPerPixel_ = 4;
    std::array<std::uint8_t*, Count> pixels_{};
    // What changed since each buffer was last written.
    std::array<Damage, Count> stale_;
    // What changed since the last frame made ready.
    Damage unsent_;
    bool behind_ = false;

    mutable std::mutex mutex_;
    std::array<State, Count> states_{};
    Frame ready_;
};

} // namespace arms
