#include "frame/core/presentation.h"

#include <utility>

namespace arms {

Presentation::Presentation(std::unique_ptr<FrameSender> sender, int width, int height)
    : sender_(std::move(sender)), reads_(dynamic_cast<ReadsAfterSend*>(sender_.get())),
      step_(dynamic_cast<EventThreadStep*>(sender_.get())), width_(width), height_(height),
      canvas_(*this, width, height), picture_(width, height, dynamic_cast<PixelMemory*>(sender_.get()))
{
    // Every list that goes round keeps its room: nothing is allocated per frame.
    job_.batch.operations.reserve(HoldingCanvas::HeldCapacity);
    painting_.batch.operations.reserve(HoldingCanvas::HeldCapacity);
    if (!dynamic_cast<SendsOnEventThread*>(sender_.get()))
        painter_ = std::thread([this] { paintLoop(); });
}

Presentation::~Presentation()
{
    if (!painter_.joinable())
        return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    jobReady_.notify_one();
    painter_.join();
}

bool Presentation::present() { return handOver(true, false); }

void Presentation::markAllChanged() { allChangedPending_ = true; }

void Presentation::resize(int width, int height)
{
    // What is held was drawn at the old size and is painted there first.
    width_ = width;
    height_ = height;
    resizePending_ = true;
    handOver(false, true);
    canvas_.resize(width, height);
}

FrameTally Presentation::takeTally()
{
    std::lock_guard lock(mutex_);
    return std::exchange(tally_, {});
}

bool Presentation::handOver(bool show, bool wait)
{
    const auto fill = [&](Job& job) {
        std::swap(job.batch, canvas_.held());
        job.allChanged = std::exchange(allChangedPending_, false);
        job.resize = std::exchange(resizePending_, false);
        job.width = width_;
        job.height = height_;
        job.show = show;
    };
    if (!painter_.joinable()) {
        fill(painting_);
        carryOut(painting_);
        return true;
    }
    {
        std::unique_lock lock(mutex_);
        if (jobPending_) {
            if (!wait)
                return false;
            jobTaken_.wait(lock, [this] { return !jobPending_; });
        }
        fill(job_);
        jobPending_ = true;
    }
    jobReady_.notify_one();
    return true;
}

void Presentation::carryOut(Job& job)
{
    if (reads_)
        reads_->waitUnread();
    const Nanoseconds start = MonotonicNow();
    picture_.paint(job.batch);
    if (job.resize)
        picture_.resize(job.width, job.height);
    if (job.allChanged)
        picture_.markAllChanged();
    if (!job.show)
        return;
    const Damage changed = picture_.takeChanged();
    if (changed.empty() && !waiting_)
        return;
    const SentFrame sent = sender_->send(picture_.raster(), changed);
    if (sent.allLost)
        picture_.markAllChanged();
    waiting_ = sent.waiting;
    if (sent.waiting)
        return;
    const Nanoseconds took = MonotonicNow() - start;
    std::lock_guard lock(mutex_);
    tally_.add(took, sent.pixels);
}

void Presentation::paintLoop()
{
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            jobReady_.wait(lock, [this] { return jobPending_ || stopping_; });
            // What was handed over is still shown.
            if (!jobPending_)
                return;
            std::swap(painting_, job_);
            jobPending_ = false;
        }
        jobTaken_.notify_one();
        carryOut(painting_);
    }
}

} // namespace arms
