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

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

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

// The window goes on reading after send returns: the raster (shared
// memory), or buffers of its own, one of which must be free for the next
// frame.
class ReadsAfterSend {
public:
    virtual ~ReadsAfterSend() = default;
    // Returns once the raster sent last may be painted again, or a buffer
    // is free to take the next frame.
    virtual void waitUnread() = 0;
};

// Leaves a step of the sending to the thread that handles the events (the
// compositor's surface on Wayland, which SDL uses there too).
class EventThreadStep {
public:
    virtual ~EventThreadStep() = default;
    // Called there after every tick. Cheap.
    virtual void deliver() = 0;
};

class Presentation {
public:
    Presentation(std::unique_ptr<FrameSender> sender, int width, int height);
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
    void paintLoop();

    std::unique_ptr<FrameSender> sender_;
    // The sender's abilities, null where it has none.
    ReadsAfterSend* reads_;
    EventThreadStep* step_;
    int width_;
    int height_;
    Collector canvas_;
    bool allChangedPending_ = false;
    bool resizePending_ = false;

    // The painting thread's own, or the tick thread's when inline.
    WindowPicture picture_;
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
    std::thread painter_;
};

} // namespace arms
