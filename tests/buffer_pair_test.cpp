// Frames through a compositor's two buffers. A compositor stands in that
// keeps a screen of its own and, at every frame it takes up, copies into it
// only what the frame's damage names, as a compositor uploads a buffer's
// damaged part: the screen must then be the raster as it was written,
// whatever buffers it held meanwhile, and a buffer must never change while
// it is held.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "frame/core/buffer_pair.h"

namespace arms {
namespace {

constexpr int BytesPerPixel = 4;

struct Compositor {
    // The buffers' memory.
    int width = 0;
    int height = 0;
    std::array<std::vector<std::uint8_t>, BufferPair::Count> memory;
    // What it shows, and what it has of each buffer it holds.
    Raster screen{0, 0};
    std::array<bool, BufferPair::Count> held{};
    std::array<std::vector<std::uint8_t>, BufferPair::Count> whenTaken;
    int shownFrom = -1;
    int frames = 0;

    void make(BufferPair& pair, int w, int h)
    {
        width = w;
        height = h;
        std::array<std::uint8_t*, BufferPair::Count> pixels{};
        for (int i = 0; i < BufferPair::Count; ++i) {
            memory[i].assign(static_cast<std::size_t>(w) * h * BytesPerPixel, 0);
            pixels[i] = memory[i].data();
            held[i] = false;
        }
        screen = Raster(w, h);
        shownFrom = -1;
        pair.reset(w, h, pixels, w * BytesPerPixel, BytesPerPixel);
    }

    Pixel at(int buffer, int x, int y) const
    {
        Pixel p;
        std::memcpy(&p, memory[buffer].data() + (static_cast<std::size_t>(y) * width + x) * BytesPerPixel, sizeof p);
        return p;
    }

    // The frame ready, shown; the buffer shown before let go of at once
    // unless told to keep it.
    bool takeUp(BufferPair& pair, bool keepBefore = false)
    {
        BufferPair::Frame frame;
        if (!pair.take(frame))
            return false;
        EXPECT_FALSE(held[frame.buffer]) << "a frame in a buffer the compositor holds";
        EXPECT_LE(frame.damage.size(), BufferPair::MostDamage);
        for (const PixelRect& r : frame.damage)
            for (int y = r.y; y < r.y + r.height; ++y)
                for (int x = r.x; x < r.x + r.width; ++x)
                    screen.row(y)[x] = at(frame.buffer, x, y);
        held[frame.buffer] = true;
        whenTaken[frame.buffer] = memory[frame.buffer];
        if (shownFrom >= 0 && shownFrom != frame.buffer && !keepBefore)
            release(pair, shownFrom);
        shownFrom = frame.buffer;
        ++frames;
        return true;
    }

    void release(BufferPair& pair, int buffer)
    {
        EXPECT_EQ(memory[buffer], whenTaken[buffer]) << "buffer " << buffer << " written while the compositor held it";
        held[buffer] = false;
        pair.released(buffer);
    }

    void releaseAll(BufferPair& pair)
    {
        for (int i = 0; i < BufferPair::Count; ++i)
            if (held[i] && i != shownFrom)
                release(pair, i);
    }
};

bool same(const Raster& a, const Raster& b)
{
    return a.width() == b.width() && a.height() == b.height() &&
           std::equal(a.pixels(), a.pixels() + static_cast<std::size_t>(a.width()) * a.height(), b.pixels());
}

// A random box of the raster painted a random colour, its tiles marked.
void scribble(Raster& raster, Damage& changed, std::mt19937& random)
{
    std::uniform_int_distribution<int> x(0, raster.width() - 1), y(0, raster.height() - 1);
    const int left = x(random), top = y(random);
    const int right = std::min(raster.width(), left + 1 + x(random) / 4);
    const int bottom = std::min(raster.height(), top + 1 + y(random) / 4);
    const Pixel colour = static_cast<Pixel>(random()) & 0xffffff;
    for (int row = top; row < bottom; ++row)
        raster.fillSpan(row, left, right, colour);
    changed.add(PixelBounds{left, top, right, bottom});
}

const PixelConversion Same{PixelLayout{}};

TEST(BufferPair, EveryFrameShowsTheRasterAsWrittenWhateverTheCompositorHolds)
{
    // How long the compositor keeps the buffer shown before last: let go of
    // at once, after some frames, or only now and then.
    struct Case {
        const char* what;
        int keepFor;
    };
    for (const Case& c : {Case{"let go of at once", 0}, Case{"kept a frame", 1}, Case{"kept three frames", 3}}) {
        SCOPED_TRACE(c.what);
        std::mt19937 random(7);
        BufferPair pair;
        Compositor compositor;
        Raster raster(150, 70);
        compositor.make(pair, raster.width(), raster.height());
        int kept = 0;
        int shown = 0;
        for (int frame = 0; frame < 200; ++frame) {
            Damage changed(raster.width(), raster.height());
            for (int n = random() % 4; n > 0; --n)
                scribble(raster, changed, random);
            if (changed.empty() && !pair.behind())
                continue;
            const bool written = pair.write(raster, changed, Same);
            EXPECT_EQ(written, !pair.behind());
            if (!written) {
                EXPECT_FALSE(pair.anyFree());
            }
            if (compositor.takeUp(pair, c.keepFor > 0)) {
                ++shown;
                ASSERT_TRUE(same(compositor.screen, raster)) << "frame " << frame;
            }
            if (++kept > c.keepFor) {
                compositor.releaseAll(pair);
                kept = 0;
            }
        }
        EXPECT_GT(shown, 30);
    }
}

// A pair and its compositor on a raster of a given size; frames of a
// random change or of none.
class Frames : public ::testing::Test {
protected:
    void start(int width, int height)
    {
        raster = Raster(width, height);
        compositor.make(pair, width, height);
    }
    bool writeChange()
    {
        Damage changed(raster.width(), raster.height());
        scribble(raster, changed, random);
        return pair.write(raster, changed, Same);
    }
    bool writeNothingNew() { return pair.write(raster, Damage(raster.width(), raster.height()), Same); }

    std::mt19937 random{3};
    BufferPair pair;
    Compositor compositor;
    Raster raster{0, 0};
};

TEST_F(Frames, AChangeWhileBothBuffersAreHeldGoesWithTheNextFrame)
{
    start(64, 48);
    ASSERT_TRUE(writeChange());
    ASSERT_TRUE(compositor.takeUp(pair));
    ASSERT_TRUE(writeChange());
    ASSERT_TRUE(compositor.takeUp(pair, true));
    // Both held: the change waits, and nothing is ready.
    EXPECT_FALSE(writeChange());
    const Raster waiting = raster;
    EXPECT_TRUE(pair.behind());
    EXPECT_FALSE(compositor.takeUp(pair));
    // Let go of one: the next frame, with nothing new, brings it.
    compositor.releaseAll(pair);
    EXPECT_TRUE(pair.anyFree());
    EXPECT_TRUE(writeNothingNew());
    EXPECT_FALSE(pair.behind());
    ASSERT_TRUE(compositor.takeUp(pair));
    EXPECT_TRUE(same(compositor.screen, waiting));
}

TEST_F(Frames, AFrameNotYetTakenUpHoldsBackTheNext)
{
    start(40, 40);
    ASSERT_TRUE(writeChange());
    // The other buffer is free, but the frame before must go first.
    EXPECT_FALSE(pair.anyFree());
    EXPECT_FALSE(writeChange());
    ASSERT_TRUE(compositor.takeUp(pair));
    EXPECT_FALSE(compositor.takeUp(pair)) << "two frames ready at once";
    EXPECT_TRUE(writeNothingNew());
    ASSERT_TRUE(compositor.takeUp(pair));
    EXPECT_TRUE(same(compositor.screen, raster));
}

TEST_F(Frames, NewBuffersDropTheFrameReadyAndAreWrittenWhole)
{
    start(50, 30);
    ASSERT_TRUE(writeChange());
    raster.resize(70, 20);
    compositor.make(pair, raster.width(), raster.height());
    EXPECT_FALSE(compositor.takeUp(pair)) << "a frame of the old buffers after new ones came";
    // Only a little changed since, but all of the new buffer is written.
    ASSERT_TRUE(writeChange());
    ASSERT_TRUE(compositor.takeUp(pair));
    EXPECT_TRUE(same(compositor.screen, raster));
    // A raster of another size than the buffers is not written.
    EXPECT_FALSE(pair.write(Raster(10, 10), Damage(10, 10), Same));
}

TEST_F(Frames, WrittenOnOneThreadAndShownFromAnother)
{
    // As in the window: the painting thread writes, the event thread takes
    // the frames up and the compositor lets go of the buffer shown before.
    start(96, 64);
    std::mutex written;
    std::deque<Raster> expected;
    std::atomic<bool> done = false;
    // Frames written, however the two threads happen to take turns: a
    // write waits for the frame before to be taken up.
    constexpr int Frames = 60;
    std::thread painter([&] {
        for (int frames = 0; frames < Frames;) {
            Damage changed(raster.width(), raster.height());
            scribble(raster, changed, random);
            // Only the painter's copy changes while a write may run.
            std::lock_guard lock(written);
            if (pair.write(raster, changed, Same)) {
                expected.push_back(raster);
                ++frames;
            } else {
                std::this_thread::yield();
            }
        }
        done = true;
    });
    int shown = 0;
    for (;;) {
        // Read first: when the painter had finished, a frame not found now
        // is none.
        const bool finished = done;
        if (!compositor.takeUp(pair)) {
            if (finished)
                break;
            std::this_thread::yield();
            continue;
        }
        std::lock_guard lock(written);
        ASSERT_FALSE(expected.empty());
        ASSERT_TRUE(same(compositor.screen, expected.front())) << "frame " << shown;
        expected.pop_front();
        ++shown;
    }
    painter.join();
    EXPECT_TRUE(expected.empty());
    EXPECT_EQ(shown, Frames);
}

TEST(DamageRectangles, AtMostAsManyAsAskedAndHoldingEveryTileMarked)
{
    std::mt19937 random(11);
    for (const std::size_t most : {std::size_t{1}, std::size_t{5}, std::size_t{64}, std::size_t{100000}}) {
        Damage damage(500, 300);
        for (int i = 0; i < 400; ++i) {
            const int x = static_cast<int>(random() % 500), y = static_cast<int>(random() % 300);
            damage.add(PixelBounds{x, y, x + 1, y + 1});
        }
        const std::vector<PixelRect> parts = damage.rectanglesAtMost(most);
        const std::vector<PixelRect> tiles = damage.rectangles();
        EXPECT_LE(parts.size(), most);
        if (tiles.size() <= most) {
            EXPECT_EQ(parts, tiles);
        }
        for (int y = 0; y < damage.height(); ++y) {
            for (int x = 0; x < damage.width(); ++x) {
                const bool held = std::any_of(parts.begin(), parts.end(), [&](const PixelRect& r) { return r.contains(x, y); });
                ASSERT_TRUE(held || !damage.contains(x, y)) << x << "," << y << " left out with at most " << most;
            }
        }
        for (const PixelRect& r : parts)
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= damage.width() && r.y + r.height <= damage.height());
    }
}

TEST(DamageRectangles, StayCloseAboutWhatChanged)
{
    // Two strokes crossing the surface corner to corner: the rectangles of
    // each band lie far apart, and boxes around neighbours of the list take
    // in the space between, more than half the surface. Sixteen boxes
    // along the strokes need a quarter of it.
    constexpr int Side = 1000;
    Damage damage(Side, Side);
    for (int i = 0; i < Side; i += 4) {
        damage.add(PixelBounds{i, i, i + 3, i + 3});
        damage.add(PixelBounds{Side - 3 - i, i, Side - i, i + 3});
    }
    const std::vector<PixelRect> parts = damage.rectanglesAtMost(16);
    ASSERT_LE(parts.size(), 16u);
    Damage sent(Side, Side);
    for (const PixelRect& r : parts)
        sent.add(PixelBounds{r.x, r.y, r.x + r.width, r.y + r.height});
    EXPECT_LT(sent.area(), static_cast<long long>(Side) * Side * 45 / 100)
        << "of " << damage.area() << " pixels of tiles marked";
}

} // namespace
} // namespace arms
