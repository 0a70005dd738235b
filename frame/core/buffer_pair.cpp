/*
 * Passes painted frames to a compositor through a fixed set of buffers, each going from Free to
 * Ready in write, to Held in take and back to Free in released. The mutex guards those states and
 * the ready frame, while the sizes, pixels and damage records are left to the painting thread.
 * reset has to come first, since it supplies the buffers' memory and marks all of it as still to
 * be written.
 */
#include "frame/core/buffer_pair.h"

#include <algorithm>
#include <utility>

namespace arms {

void BufferPair::reset(int width, int height, const std::array<std::uint8_t*, Count>& pixels, int pitch,
                       int bytesPerPixel)
{
    width_ = width;
    height_ = height;
    pitch_ = pitch;
    bytesPerPixel_ = bytesPerPixel;
    pixels_ = pixels;
    for (Damage& stale : stale_) {
        stale.resize(width, height);
        stale.addAll();
    }
    unsent_.resize(width, height);
    unsent_.addAll();
    behind_ = true;
    std::lock_guard lock(mutex_);
    states_.fill(State::Free);
    ready_.buffer = -1;
}

int BufferPair::writable() const
{
    // A frame ready and not yet taken goes first.
    if (ready_.buffer >= 0)
        return -1;
    const auto found = std::find(states_.begin(), states_.end(), State::Free);
    return found == states_.end() ? -1 : static_cast<int>(found - states_.begin());
}

bool BufferPair::anyFree() const
{
    std::lock_guard lock(mutex_);
    return writable() >= 0;
}

bool BufferPair::write(const Raster& raster, const Damage& changed, const PixelConversion& conversion)
{
    if (raster.width() != width_ || raster.height() != height_)
        return false;
    // Recorded for both buffers before a free one is looked for, so a call that finds none loses
    // no change. If A went into buffer 0 and B now goes into buffer 1, buffer 1 receives A and B.
    for (Damage& stale : stale_)
        stale.add(changed);
    unsent_.add(changed);
    behind_ = true;
    int free = -1;
    {
        // The lock can be dropped while pixels are converted: take and released turn only Ready
        // into Held and Held into Free, so a Free buffer stays Free.
        std::lock_guard lock(mutex_);
        free = writable();
    }
    if (free < 0)
        return false;
    // Free: the compositor does not read it, and nobody else writes it.
    for (const PixelRect& r : stale_[free].rectangles())
        conversion.convert(raster.row(r.y) + r.x, raster.width(), r.width, r.height,
                           pixels_[free] + static_cast<std::ptrdiff_t>(r.y) * pitch_ + static_cast<std::ptrdiff_t>(r.x) * bytesPerPixel_,
                           pitch_);
    stale_[free].clear();
    std::vector<PixelRect> damage = unsent_.rectanglesAtMost(MostDamage);
    unsent_.clear();
    behind_ = false;
    std::lock_guard lock(mutex_);
    states_[free] = State::Ready;
    ready_.buffer = free;
    ready_.damage.swap(damage);
    return true;
}

bool BufferPair::take(Frame& frame)
{
    std::lock_guard lock(mutex_);
    if (ready_.buffer < 0)
        return false;
    states_[ready_.buffer] = State::Held;
    frame.buffer = std::exchange(ready_.buffer, -1);
    frame.damage.swap(ready_.damage);
    return true;
}

void BufferPair::released(int buffer)
{
    std::lock_guard lock(mutex_);
    if (buffer >= 0 && buffer < Count && states_[buffer] == State::Held)
        states_[buffer] = State::Free;
}

} // namespace arms
