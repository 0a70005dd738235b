#pragma once
// How the window's picture reaches the screen without holding up a tick.
//
// The ticks draw on a HoldingCanvas, which only collects what they issue.
// When a frame is due, the tick's thread hands the collection over (a swap
// of two lists) to a painting thread, which paints it into the window's
// picture and sends the tiles that changed. What is handed over always ends
// with a whole tick, so every frame shown is whole ticks; the picture is
// painted on the painting thread alone and never while the window still
// reads the frame before, so nothing shown is torn.
// Where the sending must stay on the tick's thread (SDL's own window
// surface), painting and sending run there, inline, when the frame is due.
// A sender may also keep the last, cheap step for the tick's thread.
//
// A large surface is painted in bands of rows, each a picture of its own
// over the one raster that is sent. Where the painting holds the frames up,
// helper threads paint all bands but the first at once with the painting
// thread, each band the whole batch; where the ticks or the window set the
// pace, the painting thread paints them one after the other. Every pixel
// and every tile changed is the same either way, and the same as unbanded.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "canvas/damage.h"
#include "canvas/raster.h"
#include "canvas/tracked_canvas.h"
#include "frame/core/pacing.h"
#include "frame/core/run_stats.h"

namespace arms {

struct PixelSize {
    int width = 0;
    int height = 0;
};

// What became of a frame sent.
struct SentFrame {
    // Pixels of the raster sent to the window.
    long long pixels = 0;
    // The window lost what it was sent before: all of the picture goes
    // with the next frame.
    bool allLost = false;
    // No room for the frame at the window yet: it is not shown, and goes
    // with the next frame, even when nothing changes by then.
    bool waiting = false;
};

// Where painted frames go: what every sender does. A sender is called on
// the painting thread, and the window is done with the raster once send
// returns, unless it has one of the abilities below.
class FrameSender {
public:
    virtual ~FrameSender() = default;

    // The window's size in pixels as it is now; called on the thread that
    // handles the events, also while send runs on another.
    virtual PixelSize surfaceSize() = 0;

    // The tiles of the raster that changed to the window.
    virtual SentFrame send(const Raster& raster, const Damage& changed) = 0;
};

// The abilities a sender may add, each an interface of its own that the
// presentation looks for once, as it starts. The picture's raster also
// lives in the memory of a sender that is a PixelMemory (raster.h), so
// that the window can be sent its pixels as they lie.

// Sends on the thread that handles the events, painted there as the frame
// is due: the window cannot be sent from another (SDL's own window surface).
class SendsOnEventThread {
public:
    virtual ~SendsOnEventThread() = default;
};

// The window goes on reading the raster after send returns (shared
// memory): it is painted again only once read.
class ReadsAfterSend {
public:
    virtual ~ReadsAfterSend() = default;
    // Returns once the raster sent last may be painted again.
    virtual void waitUnread() = 0;
};

// The window takes each frame into buffers of its own, one of which must be
// free for the next: the raster is painted while the window holds them.
class SendsIntoBuffers {
public:
    virtual ~SendsIntoBuffers() = default;
    // Returns once a buffer is free to take the next frame.
    virtual void waitForBuffer() = 0;
};

// Leaves a step of the sending to the thread that handles the events (the
// compositor's surface on Wayland, which SDL uses there too).
class EventThreadStep {
public:
    virtual ~EventThreadStep() = default;
    // Called there after every tick. Cheap.
    virtual void deliver() = 0;
};

// Where the painting thread spent the time over some frames.
struct FrameTimes {
    // From when the first frame's painting could start to when the last
    // was shown.
    Nanoseconds span = 0;
    // Painting, all bands' time added up.
    Nanoseconds work = 0;
    // Painting as it went, the helpers painting along or not.
    Nanoseconds painting = 0;
    // Waiting for the ticks to hand over, or for the window where the
    // painting goes on meanwhile: time that painting longer would fill.
    Nanoseconds idle = 0;
};

// Whether the helpers paint the frames to come: whether the painting
// thread, painting every band itself, would have held the frames timed up.
// It depends on the work, not on whether it was helped, so that it keeps to
// its answer from one decision to the next.
bool HelpsNextFrames(const FrameTimes& times);

class Presentation {
public:
    // The band count chosen for the surface's size and the machine.
    static constexpr int ChosenBands = 0;

    // bands: the surface painted in that many bands of rows (fewer where
    // it has too few rows), all of them at once at every frame, also where
    // it is painted inline; or ChosenBands.
    Presentation(std::unique_ptr<FrameSender> sender, int width, int height, int bands = ChosenBands);
    ~Presentation();
    Presentation(const Presentation&) = delete;
    Presentation& operator=(const Presentation&) = delete;

    // What the ticks draw on.
    Canvas& canvas() { return canvas_; }

    // A frame is due: what the ticks drew goes to be painted and shown.
    // False when the painting thread is still at the frame before; the
    // drawing stays held for the next try.
    bool present();

    // After every tick, on the tick's thread (EventThreadStep).
    void deliver()
    {
        if (step_)
            step_->deliver();
    }

    // The screen lost the picture: all of it goes with the next frame.
    void markAllChanged();

    // The surface has a new size: what was drawn at the old one is painted
    // there, then the picture follows.
    void resize(int width, int height);

    // The frames shown since the last call.
    FrameTally takeTally();

    // The window's size now (FrameSender::surfaceSize).
    PixelSize surfaceSize() { return sender_->surfaceSize(); }

    int width() const { return width_; }
    int height() const { return height_; }

private:
    static constexpr std::size_t HeldLimit = 64 * HoldingCanvas::HeldCapacity;

    // What the ticks hand over.
    struct Job {
        HeldBatch batch;
        bool allChanged = false;
        bool resize = false;
        int width = 0;
        int height = 0;
        bool show = false;
    };

    class Collector : public HoldingCanvas {
    public:
        Collector(Presentation& owner, int width, int height) : HoldingCanvas(width, height), owner_(owner) {}

    protected:
        // While the painting thread is busy the ticks hold on: the more they
        // hold, the less is painted of what later ones cover. Only far
        // behind do they wait.
        void heldFull() override { owner_.handOver(false, held().operations.size() >= HeldLimit); }

    private:
        Presentation& owner_;
    };

    // Hands what is held over as the next job. wait: until the job before
    // has been taken up; otherwise false when it has not.
    bool handOver(bool show, bool wait);
    void carryOut(Job& job);
    // A frame was shown, or would have been had anything changed: the
    // frames after are helped or not.
    void shown();
    void paintLoop();

    // Bands at most, and for a surface of that size.
    int mostBands() const;
    int bandsFor(int width, int height) const;
    // The bands' pictures anew for the surface's size; the first drawnRows
    // rows, drawnWidth pixels across, may hold drawn pixels.
    void makeBands(int drawnWidth, int drawnRows);
    // Every band paints the batch, which is then emptied.
    void paint(HeldBatch& batch);
    // Helpers for every band but the first, started where missing.
    void startHelpers();
    // seen: the round that went last before the helper started.
    void helpLoop(std::size_t band, long seen);
    void markBandsAllChanged();
    // The tiles the bands changed, on the surface; their records start afresh.
    Damage takeChanged();

    std::unique_ptr<FrameSender> sender_;
    // The sender's abilities, null where it has none.
    ReadsAfterSend* reads_;
    SendsIntoBuffers* buffers_;
    EventThreadStep* step_;
    int width_;
    int height_;
    Collector canvas_;
    bool allChangedPending_ = false;
    bool resizePending_ = false;

    // The painting thread's own, or the tick thread's when inline: the
    // raster sent and its bands' pictures (one when unbanded).
    Raster surface_;
    std::vector<std::unique_ptr<WindowPicture>> bands_;
    Damage changed_;
    // ChosenBands, or the band count asked for (1 when painted inline).
    int bandsAsked_;
    // The helpers paint with the painting thread (HelpsNextFrames).
    bool helped_ = false;
    // The times since shownAt_, when they started to be added up.
    FrameTimes times_;
    Nanoseconds shownAt_;
    Job painting_;
    // The sender had no room for the last frame.
    bool waiting_ = false;

    std::mutex mutex_;
    std::condition_variable jobReady_;
    std::condition_variable jobTaken_;
    Job job_;
    bool jobPending_ = false;
    bool stopping_ = false;
    FrameTally tally_;

    // A round is a batch painted by every band: the painting thread paints
    // the first band and waits for the others, helpers_[k - 1] painting
    // band k; a helper past the round's bands sits it out. The helpers
    // start with the first round that needs them.
    std::mutex bandMutex_;
    std::condition_variable roundStarted_;
    std::condition_variable roundDone_;
    const HeldBatch* roundBatch_ = nullptr;
    long round_ = 0;
    std::size_t roundBands_ = 0;
    std::size_t bandsLeft_ = 0;
    Nanoseconds roundWork_ = 0;
    bool helpersStopping_ = false;
    std::vector<std::thread> helpers_;

    std::thread painter_;
};

} // namespace arms
