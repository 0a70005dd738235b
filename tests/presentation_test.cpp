// The hand-over of what the ticks drew to the painting thread, and the
// raster in memory the window lends.
//
// A sender stands in for the display: at every frame it checks that the
// raster is the picture of whole ticks (what painting every operation as it
// came gives at the tick the frame was handed over), that every pixel that
// changed since its last frame lies in the tiles it is sent, and, when it
// is told the raster may be painted again, that nothing painted it while it
// was still reading.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "canvas/raster_canvas.h"
#include "effects/effects.h"
#include "engine/engine.h"
#include "frame/core/presentation.h"

namespace arms {
namespace {

bool samePicture(const Raster& a, const Raster& b)
{
    return a.width() == b.width() && a.height() == b.height() &&
           std::equal(a.pixels(), a.pixels() + static_cast<std::size_t>(a.width()) * a.height(), b.pixels());
}

std::size_t hashPicture(const Raster& r)
{
    std::size_t h = 1469598103934665603ull;
    for (std::size_t i = 0; i < static_cast<std::size_t>(r.width()) * r.height(); ++i)
        h = (h ^ r.pixels()[i]) * 1099511628211ull;
    return h;
}

class CheckingSender : public FrameSender, public ReadsAfterSend {
public:
    PixelSize surfaceSize() override { return {}; }

    // The picture every painting of every operation gives at a hand-over.
    void expect(const Raster& picture)
    {
        std::lock_guard lock(mutex_);
        expected_.push_back(picture);
    }
    // The hand-over did not take place.
    void withdraw()
    {
        std::lock_guard lock(mutex_);
        expected_.pop_back();
    }

    SentFrame send(const Raster& raster, const Damage& changed) override
    {
        std::lock_guard lock(mutex_);
        ++frames_;
        // The window is black before its first frame.
        if (shown_.width() == 0)
            shown_ = Raster(raster.width(), raster.height());
        // A hand-over that changed nothing sends nothing.
        while (!expected_.empty() && !samePicture(expected_.front(), raster) && samePicture(expected_.front(), shown_))
            expected_.pop_front();
        if (expected_.empty()) {
            fail("a frame that nobody handed over");
        } else {
            if (!samePicture(expected_.front(), raster))
                fail("frame " + std::to_string(frames_) + " is not the picture of the ticks handed over");
            expected_.pop_front();
        }
        if (shown_.width() == raster.width() && shown_.height() == raster.height()) {
            for (int y = 0; y < raster.height(); ++y)
                for (int x = 0; x < raster.width(); ++x)
                    if (raster.at(x, y) != shown_.at(x, y) && !changed.contains(x, y)) {
                        fail("frame " + std::to_string(frames_) + ": pixel " + std::to_string(x) + "," +
                             std::to_string(y) + " changed outside the tiles sent");
                        y = raster.height();
                        break;
                    }
        } else if (changed.area() != static_cast<long long>(raster.width()) * raster.height()) {
            fail("a new size sends less than all");
        }
        shown_ = raster;
        reading_ = &raster;
        readHash_ = hashPicture(raster);
        return {changed.area()};
    }

    void waitUnread() override
    {
        std::lock_guard lock(mutex_);
        if (reading_ && hashPicture(*reading_) != readHash_)
            fail("the raster was painted while the window still read it");
        reading_ = nullptr;
    }

    std::vector<std::string> failures() const { return failures_; }
    int frames() const { return frames_; }

private:
    void fail(const std::string& what)
    {
        if (failures_.size() < 5)
            failures_.push_back(what);
    }

    mutable std::mutex mutex_;
    std::deque<Raster> expected_;
    Raster shown_{0, 0};
    const Raster* reading_ = nullptr;
    std::size_t readHash_ = 0;
    std::vector<std::string> failures_;
    int frames_ = 0;
};

// What the presentation owns: the checking sender outlives it.
class Forwarder : public FrameSender, public ReadsAfterSend {
public:
    explicit Forwarder(CheckingSender& to) : to_(to) {}
    PixelSize surfaceSize() override { return to_.surfaceSize(); }
    SentFrame send(const Raster& raster, const Damage& changed) override { return to_.send(raster, changed); }
    void waitUnread() override { to_.waitUnread(); }

private:
    CheckingSender& to_;
};

class InlineForwarder : public Forwarder, public SendsOnEventThread {
public:
    using Forwarder::Forwarder;
};

// threaded: sent from the painting thread; otherwise on the tick's.
std::unique_ptr<FrameSender> forwarderTo(CheckingSender& to, bool threaded)
{
    if (threaded)
        return std::make_unique<Forwarder>(to);
    return std::make_unique<InlineForwarder>(to);
}

struct HandOverRun {
    std::string name;
    const char* effect;
    bool threaded;
    std::vector<long> presentGaps; // ticks between hand-overs, in turn
    int bands = Presentation::ChosenBands;
};

void PrintTo(const HandOverRun& r, std::ostream* os) { *os << r.name; }

class PresentationRun : public ::testing::TestWithParam<HandOverRun> {};

TEST_P(PresentationRun, EveryFrameIsWholeTicksAndSendsEveryChange)
{
    const HandOverRun& run = GetParam();
    const Effect& effect = *effects::Find(run.effect);
    constexpr int W = 320, H = 180;
    CheckingSender sender;
    std::unique_ptr<FrameSender> owned = forwarderTo(sender, run.threaded);
    RasterCanvas reference(W, H);
    SceneState forPresentation;
    SceneState forReference;
    {
        Presentation presentation(std::move(owned), W, H, run.bands);
        InitialiseScene(effect, forPresentation, W, H);
        InitialiseScene(effect, forReference, W, H);
        std::size_t gap = 0;
        long next = run.presentGaps[0];
        for (long t = 1; t <= 600; ++t) {
            ArmTick(effect, forPresentation, presentation.canvas());
            ArmTick(effect, forReference, reference);
            if (t == 300) {
                // More than is held at once within one tick: handed over
                // unseen, the frame still ends on the tick.
                const auto burst = [](Canvas& c) {
                    c.SetPenWidth(3);
                    for (int i = 0; i < static_cast<int>(HoldingCanvas::HeldCapacity) * 2 + 7; ++i)
                        c.DrawLineTo(static_cast<float>((i * 37) % W), static_cast<float>((i * 11) % H),
                                     PackColour(i % 256, 40, 200));
                };
                burst(presentation.canvas());
                burst(reference);
            }
            if (t != next)
                continue;
            sender.expect(reference.picture());
            if (presentation.present()) {
                gap = (gap + 1) % run.presentGaps.size();
                next += run.presentGaps[gap];
            } else {
                sender.withdraw();
                ++next; // the painting thread is busy: the next tick tries again
            }
        }
    }
    EXPECT_GT(sender.frames(), 0);
    EXPECT_EQ(sender.failures(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Effects, PresentationRun,
                         ::testing::Values(HandOverRun{"sarnow_threaded", "sarnow", true, {16}},
                                           HandOverRun{"tolvane_threaded_irregular", "tolvane", true, {1, 1, 3, 16, 2, 40}},
                                           HandOverRun{"plessing_threaded_every_tick", "plessing", true, {1}},
                                           HandOverRun{"water_inline", "water", false, {16, 5}},
                                           HandOverRun{"hembric_inline_every_tick", "hembric", false, {1}},
                                           HandOverRun{"tolvane_threaded_in_bands", "tolvane", true, {16, 3}, 3},
                                           HandOverRun{"water_inline_in_bands", "water", false, {16, 5}, 4}),
                         [](const ::testing::TestParamInfo<HandOverRun>& info) { return info.param.name; });

class PresentationResize : public ::testing::TestWithParam<int> {};

TEST_P(PresentationResize, ShowsTheOldDrawingOnTheNewSize)
{
    CheckingSender sender;
    std::unique_ptr<FrameSender> owned = forwarderTo(sender, true);
    RasterCanvas reference(200, 100);
    {
        Presentation presentation(std::move(owned), 200, 100, GetParam());
        const auto draw = [](Canvas& c, float x) {
            c.SetPenWidth(9);
            c.DrawLineBetween(x, 10, x + 50, 90, PackColour(250, 200, 10));
        };
        draw(presentation.canvas(), 20);
        draw(reference, 20);
        sender.expect(reference.picture());
        ASSERT_TRUE(presentation.present());
        draw(presentation.canvas(), 150);
        draw(reference, 150);
        // Drawn at the old size, then the raster follows.
        presentation.resize(120, 140);
        reference.picture().resize(120, 140);
        EXPECT_EQ(presentation.canvas().SurfaceWidth(), 120.0f);
        draw(presentation.canvas(), 60);
        draw(reference, 60);
        sender.expect(reference.picture());
        // The painting thread may still be at the first frame.
        while (!presentation.present()) {
        }
        // What the old size left is cleared away with the rest.
        for (Canvas* c : {&presentation.canvas(), static_cast<Canvas*>(&reference)}) {
            c->ClearSurface();
            draw(*c, 5);
        }
        sender.expect(reference.picture());
        while (!presentation.present()) {
        }
    }
    EXPECT_EQ(sender.frames(), 3);
    EXPECT_EQ(sender.failures(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Bands, PresentationResize, ::testing::Values(Presentation::ChosenBands, 3));

// A window that, like a compositor holding both of its buffers, may have
// no room for a frame: the sender keeps the change and waits.
class RoomlessSender : public FrameSender, public SendsOnEventThread {
public:
    PixelSize surfaceSize() override { return {}; }
    SentFrame send(const Raster& raster, const Damage& changed) override
    {
        ++sends;
        kept = !room;
        if (room)
            shown = raster;
        return {.pixels = room ? changed.area() : 0, .waiting = kept};
    }

    bool room = true;
    bool kept = false;
    int sends = 0;
    Raster shown{0, 0};
};

TEST(Presentation, AChangeKeptByTheSenderGoesWithTheNextFrameThoughNothingNewIsDrawnAndCountsOnlyThen)
{
    auto owned = std::make_unique<RoomlessSender>();
    RoomlessSender& sender = *owned;
    RasterCanvas reference(80, 60);
    Presentation presentation(std::move(owned), 80, 60);
    for (Canvas* c : {&presentation.canvas(), static_cast<Canvas*>(&reference)}) {
        c->SetPenWidth(5);
        c->DrawLineBetween(10, 10, 70, 50, PackColour(20, 250, 90));
    }
    sender.room = false;
    ASSERT_TRUE(presentation.present());
    EXPECT_EQ(sender.sends, 1);
    EXPECT_EQ(presentation.takeTally().frames, 0) << "a frame with no room counted as shown";
    sender.room = true;
    ASSERT_TRUE(presentation.present());
    EXPECT_EQ(sender.sends, 2) << "the kept change never went";
    EXPECT_TRUE(samePicture(sender.shown, reference.picture()));
    EXPECT_EQ(presentation.takeTally().frames, 1);
    // Caught up, and nothing changed: nothing goes.
    ASSERT_TRUE(presentation.present());
    EXPECT_EQ(sender.sends, 2);
}

// A window that takes every frame into a buffer of its own, free only once
// waited for.
struct BufferCounts {
    std::mutex mutex;
    int waits = 0;
    int sends = 0;
    bool sentUnwaited = false;
};

class BufferSender : public FrameSender, public SendsIntoBuffers {
public:
    explicit BufferSender(BufferCounts& counts) : counts_(counts) {}
    PixelSize surfaceSize() override { return {}; }
    void waitForBuffer() override
    {
        std::lock_guard lock(counts_.mutex);
        ++counts_.waits;
    }
    SentFrame send(const Raster&, const Damage& changed) override
    {
        std::lock_guard lock(counts_.mutex);
        ++counts_.sends;
        counts_.sentUnwaited = counts_.sentUnwaited || counts_.sends != counts_.waits;
        return {changed.area()};
    }

private:
    BufferCounts& counts_;
};

TEST(Presentation, WaitsForAFreeBufferBeforeEveryFrameSent)
{
    BufferCounts counts;
    {
        Presentation presentation(std::make_unique<BufferSender>(counts), 80, 60);
        presentation.canvas().SetPenWidth(5);
        for (int frame = 0; frame < 5; ++frame) {
            presentation.canvas().DrawLineBetween(10, 10 + frame * 8, 70, 50, PackColour(20, 250, 90));
            while (!presentation.present()) {
            }
        }
    }
    EXPECT_GE(counts.sends, 1);
    EXPECT_FALSE(counts.sentUnwaited);
    EXPECT_EQ(counts.waits, counts.sends);
}

// ---- bands ---------------------------------------------------------------------

// What a sender was sent, frame by frame.
struct SentFrameCopy {
    Raster picture;
    Damage changed;
    Writes written;
};

class RecordingSender : public FrameSender {
public:
    explicit RecordingSender(std::vector<SentFrameCopy>& to) : to_(to) {}
    PixelSize surfaceSize() override { return {}; }
    SentFrame send(const Raster& raster, const Damage& changed) override
    {
        to_.push_back({raster, changed, raster.writes()});
        return {changed.area()};
    }

private:
    std::vector<SentFrameCopy>& to_;
};

class InlineRecordingSender : public RecordingSender, public SendsOnEventThread {
public:
    using RecordingSender::RecordingSender;
};

// The frames of an effect's run with the picture in that many bands: a
// frame every 7 ticks, handed over at the same ticks however busy the
// painting thread is; everything changed, then a new size with rows kept
// and rows new, both of a height that is no multiple of a band's.
std::vector<SentFrameCopy> framesInBands(const Effect& effect, bool threaded, int bands)
{
    std::vector<SentFrameCopy> sent;
    std::unique_ptr<FrameSender> sender;
    if (threaded)
        sender = std::make_unique<RecordingSender>(sent);
    else
        sender = std::make_unique<InlineRecordingSender>(sent);
    constexpr int W = 256, H = 150;
    Presentation presentation(std::move(sender), W, H, bands);
    SceneState scene;
    InitialiseScene(effect, scene, W, H);
    for (long t = 1; t <= 420; ++t) {
        ArmTick(effect, scene, presentation.canvas());
        if (t == 150)
            presentation.markAllChanged();
        if (t == 250)
            presentation.resize(200, 171);
        if (t % 7 == 0)
            while (!presentation.present()) {
            }
    }
    return sent;
}

struct BandsRun {
    const Effect* effect;
    bool threaded;
};

void PrintTo(const BandsRun& r, std::ostream* os) { *os << r.effect->name << (r.threaded ? "_threaded" : "_inline"); }

class PresentationBands : public ::testing::TestWithParam<BandsRun> {};

// Bands paint the very pixels of one picture and send at least every
// changed tile; painted inline the batches are the same to the operation,
// so the tiles are exactly the same too. On the painting thread a batch
// may be handed over in parts where the ticks outrun it, which may mark
// other tiles.
TEST_P(PresentationBands, PaintTheSamePixelsAndSendEveryChange)
{
    const BandsRun& run = GetParam();
    const std::vector<SentFrameCopy> whole = framesInBands(*run.effect, run.threaded, 1);
    const std::vector<SentFrameCopy> banded = framesInBands(*run.effect, run.threaded, run.threaded ? 3 : 4);
    ASSERT_EQ(banded.size(), whole.size());
    ASSERT_GT(whole.size(), 40u);
    // The window is black before the first frame.
    const Raster black(whole[0].picture.width(), whole[0].picture.height());
    for (std::size_t f = 0; f < whole.size(); ++f) {
        const Raster& picture = banded[f].picture;
        ASSERT_TRUE(samePicture(picture, whole[f].picture)) << "frame " << f;
        if (!run.threaded) {
            ASSERT_EQ(banded[f].changed.bandedRectangles(), whole[f].changed.bandedRectangles()) << "frame " << f;
            // Each pixel stored is one band's, through the resize too.
            ASSERT_EQ(banded[f].written.pixels, whole[f].written.pixels) << "frame " << f;
        }
        const Raster& before = f > 0 ? whole[f - 1].picture : black;
        const bool sameSize = before.width() == picture.width() && before.height() == picture.height();
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (!sameSize || picture.at(x, y) != before.at(x, y)) {
                    ASSERT_TRUE(banded[f].changed.contains(x, y)) << "frame " << f << ", pixel " << x << "," << y;
                }
    }
}

std::vector<BandsRun> everyEffectBothWays()
{
    std::vector<BandsRun> runs;
    for (const Effect* effect : effects::Catalogue())
        for (bool threaded : {true, false})
            runs.push_back({effect, threaded});
    return runs;
}

INSTANTIATE_TEST_SUITE_P(Effects, PresentationBands, ::testing::ValuesIn(everyEffectBothWays()),
                         [](const ::testing::TestParamInfo<BandsRun>& info) {
                             return std::string(info.param.effect->name) + (info.param.threaded ? "_threaded" : "_inline");
                         });

// Whether the painting alone would have held the frames up, from times
// measured helped or not.
TEST(HelpsNextFrames, WhereThePaintingAloneWouldHoldTheFramesUp)
{
    // A quarter of a second of frames at 60 a second, the painting thread
    // never waiting: painting bounds the frames.
    EXPECT_TRUE(HelpsNextFrames({.span = 250'000'000, .work = 240'000'000, .painting = 240'000'000, .idle = 0}));
    // Painting a tenth of the time, the rest waiting for the ticks.
    EXPECT_FALSE(HelpsNextFrames({.span = 250'000'000, .work = 25'000'000, .painting = 25'000'000, .idle = 220'000'000}));
    // Too little left idle to absorb how frames differ.
    EXPECT_TRUE(HelpsNextFrames({.span = 250'000'000, .work = 230'000'000, .painting = 230'000'000, .idle = 15'000'000}));
}

TEST(HelpsNextFrames, AnswersTheSameForTheSameWorkHelpedOrNot)
{
    // The same work, the helpers taking two thirds of it off the painting
    // thread, which then waits that much longer (for a compositor, say).
    for (const Nanoseconds work : {40'000'000LL, 150'000'000LL, 210'000'000LL, 260'000'000LL}) {
        const Nanoseconds span = 250'000'000;
        const Nanoseconds idleAlone = std::max<Nanoseconds>(span - work - 10'000'000, 0);
        const FrameTimes alone{.span = span, .work = work, .painting = work, .idle = idleAlone};
        const FrameTimes helped{.span = span, .work = work, .painting = work / 3, .idle = idleAlone + work - work / 3};
        EXPECT_EQ(HelpsNextFrames(helped), HelpsNextFrames(alone)) << work;
    }
    EXPECT_FALSE(HelpsNextFrames({.span = 250'000'000, .work = 150'000'000, .painting = 50'000'000, .idle = 190'000'000}));
    EXPECT_TRUE(HelpsNextFrames({.span = 250'000'000, .work = 240'000'000, .painting = 80'000'000, .idle = 160'000'000}));
}

// ---- lent memory -------------------------------------------------------------

class CountingMemory : public PixelMemory {
public:
    Pixel* allocate(std::size_t count) override
    {
        blocks.push_back(std::vector<Pixel>(std::max<std::size_t>(count, 1), 0));
        live.push_back(blocks.back().data());
        return blocks.back().data();
    }
    void release(Pixel* pixels) override
    {
        const auto found = std::find(live.begin(), live.end(), pixels);
        ASSERT_NE(found, live.end()) << "released what was never lent, or twice";
        live.erase(found);
    }

    std::deque<std::vector<Pixel>> blocks;
    std::vector<Pixel*> live;
};

TEST(RasterMemory, LivesInTheMemoryLentAndGivesItBack)
{
    CountingMemory memory;
    {
        Raster raster(40, 30, &memory);
        ASSERT_EQ(memory.live.size(), 1u);
        EXPECT_EQ(raster.pixels(), memory.live[0]);
        raster.fillSpan(5, 2, 9, 0xabcdef);
        raster.resize(60, 10);
        ASSERT_EQ(memory.live.size(), 1u) << "the memory of the old size is given back";
        EXPECT_EQ(raster.pixels(), memory.live[0]);
        EXPECT_EQ(raster.at(8, 5), 0xabcdefu);
        EXPECT_EQ(raster.at(59, 9), 0u);
        // A copy is the program's own.
        Raster copy = raster;
        EXPECT_EQ(memory.live.size(), 1u);
        EXPECT_NE(copy.pixels(), raster.pixels());
        EXPECT_EQ(copy.at(8, 5), 0xabcdefu);
        copy.fillSpan(0, 0, 1, 7);
        raster = copy;
        EXPECT_EQ(raster.at(0, 0), 7u);
        EXPECT_EQ(raster.pixels(), memory.live[0]) << "assigning keeps the lent memory";
        // Assigning another size takes lent memory of that size.
        raster = Raster(5, 5);
        ASSERT_EQ(memory.live.size(), 1u);
        EXPECT_EQ(raster.pixels(), memory.live[0]);
        EXPECT_EQ(memory.blocks.back().size(), 25u);
    }
    EXPECT_TRUE(memory.live.empty()) << "the raster gave back all it was lent";
}

} // namespace
} // namespace arms
