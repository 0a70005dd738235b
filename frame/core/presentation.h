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

// Where painted frames go.
class FrameSender {
public:
    virtual ~FrameSender() = default;

    // The window's size in pixels as it is now; called on the thread that
    // handles the events, also while send runs on another.
    virtual PixelSize surfaceSize() = 0;

    // The tiles of the raster to the window. The window may go on reading
    // the raster until waitUnread() returns. Returns false when the window
    // lost what it was sent before and needs all of it again.
    virtual bool send(const Raster& raster, const Damage& changed) = 0;

    // Pixels of the raster the last send sent the window for the changed
    // tiles: those of changed.rectangles(), unless it sent others.
    virtual long long sentArea(const Damage& changed) const { return changed.area(); }

    // Whether send may run on a thread other than the one handling events.
    virtual bool anyThread() const = 0;

    // Where the picture's pixels are to live, so that the window can be
    // sent them as they lie; null for the heap.
    virtual PixelMemory* pixelMemory() { return nullptr; }

    // Returns once the window no longer reads the raster sent last, which
    // may then be painted (or, where the window reads buffers of its own,
    // once one is free to take the next frame).
    virtual void waitUnread() {}

    // Part of what was sent has not reached the window yet: the next frame
    // goes even when nothing changed.
    virtual bool behind() const { return false; }

    // Called on the thread that handles the events after every tick: what
    // the window must be sent from there (the compositor's surface on
    // Wayland, which SDL uses there too). Cheap.
    virtual void deliver() {}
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

    // After every tick, on the tick's thread (FrameSender::deliver).
    void deliver() { sender_->deliver(); }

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
    int width_;
    int height_;
    Collector canvas_;
    bool allChangedPending_ = false;
    bool resizePending_ = false;

    // The painting thread's own, or the tick thread's when inline.
    WindowPicture picture_;
    Job painting_;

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
