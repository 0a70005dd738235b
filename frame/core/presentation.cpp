#include "frame/core/presentation.h"

#include <algorithm>
#include <utility>

namespace arms {

namespace {

// Surfaces from this size on are painted in bands: smaller ones paint in
// time on one thread.
constexpr long long BandedFromPixels = 2560LL * 1440;
// The machine's cores below which no helper paints: the ticking thread,
// the painting thread and the display server need theirs.
constexpr unsigned CoresForBands = 4;
// Pixels of a band when chosen: a quarter of 3840 x 2160, where four bands
// keep up with 60 frames a second; fewer pixels a band gain little more,
// each band placing and clipping every shape of the batch anew.
constexpr long long PixelsPerChosenBand = 3840LL * 2160 / 4;
// Bands at most when chosen, and half the cores at most: the other half
// stay for the ticking thread, the display server and the rest.
constexpr int MostChosenBands = 8;
// The share of the time the painting thread keeps idle, painting alone,
// below which the helpers paint along: less is within how much one frame's
// painting differs from the next's.
constexpr Nanoseconds IdleShareKept = 8;
// The frames shown over this long decide together, so that a window whose
// frames come unevenly (one at once, the next after a wait) gets one answer.
constexpr Nanoseconds DecidedOver = NanosecondsPerSecond / 4;

} // namespace

bool HelpsNextFrames(const FrameTimes& times)
{
    // Painting every band itself, the painting thread would have spent
    // longer by what the helpers took off, and been idle that much less:
    // the same whether the frame was helped or not.
    const Nanoseconds idleAlone = times.idle - (times.work - times.painting);
    return idleAlone < times.span / IdleShareKept;
}

Presentation::Presentation(std::unique_ptr<FrameSender> sender, int width, int height, int bands)
    : sender_(std::move(sender)), reads_(dynamic_cast<ReadsAfterSend*>(sender_.get())),
      buffers_(dynamic_cast<SendsIntoBuffers*>(sender_.get())), step_(dynamic_cast<EventThreadStep*>(sender_.get())),
      width_(width), height_(height), canvas_(*this, width, height),
      surface_(width, height, dynamic_cast<PixelMemory*>(sender_.get())), changed_(width, height), bandsAsked_(bands),
      shownAt_(MonotonicNow())
{
    // Every list that goes round keeps its room: nothing is allocated per frame.
    job_.batch.operations.reserve(HoldingCanvas::HeldCapacity);
    painting_.batch.operations.reserve(HoldingCanvas::HeldCapacity);
    const bool inlinePainting = dynamic_cast<SendsOnEventThread*>(sender_.get()) != nullptr;
    // Painted on the tick's thread, the picture stays one band unless asked
    // otherwise: helpers would only hold the ticks up more.
    if (inlinePainting && bandsAsked_ == ChosenBands)
        bandsAsked_ = 1;
    // Bands asked for are helped at every frame, so that what they paint
    // does not hang on how fast the machine is.
    helped_ = bandsAsked_ != ChosenBands;
    makeBands(0, 0);
    if (!inlinePainting)
        painter_ = std::thread([this] { paintLoop(); });
}

Presentation::~Presentation()
{
    if (painter_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        jobReady_.notify_one();
        painter_.join();
    }
    {
        std::lock_guard lock(bandMutex_);
        helpersStopping_ = true;
    }
    roundStarted_.notify_all();
    for (std::thread& helper : helpers_)
        helper.join();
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

int Presentation::mostBands() const
{
    if (bandsAsked_ != ChosenBands)
        return std::max(bandsAsked_, 1);
    const unsigned cores = std::thread::hardware_concurrency();
    return cores >= CoresForBands ? std::min(MostChosenBands, static_cast<int>(cores / 2)) : 1;
}

int Presentation::bandsFor(int width, int height) const
{
    if (bandsAsked_ != ChosenBands)
        return mostBands();
    const long long pixels = static_cast<long long>(width) * height;
    if (pixels < BandedFromPixels)
        return 1;
    return static_cast<int>(std::min<long long>(mostBands(), (pixels + PixelsPerChosenBand - 1) / PixelsPerChosenBand));
}

void Presentation::makeBands(int drawnWidth, int drawnRows)
{
    const int height = surface_.height();
    const int count = bandsFor(surface_.width(), height);
    // Band tops on whole tiles (and whole cells of the coverage), so that a
    // band's tiles are the surface's own.
    constexpr int Tile = Damage::TileHeight;
    const int rows = std::max((height + count - 1) / count + Tile - 1, Tile) / Tile * Tile;
    bands_.clear();
    for (int top = 0; top < height || bands_.empty(); top += rows) {
        const RowBand band{top, std::min(rows, height - top), height};
        bands_.push_back(std::make_unique<WindowPicture>(surface_, band, drawnWidth,
                                                         std::clamp(drawnRows - top, 0, band.rows)));
    }
}

void Presentation::paint(HeldBatch& batch)
{
    if (batch.empty())
        return;
    const Nanoseconds start = MonotonicNow();
    if (helped_ && bands_.size() > 1) {
        startHelpers();
        {
            std::lock_guard lock(bandMutex_);
            roundBatch_ = &batch;
            roundBands_ = bands_.size();
            bandsLeft_ = bands_.size() - 1;
            roundWork_ = 0;
            ++round_;
        }
        roundStarted_.notify_all();
        bands_.front()->paintKept(batch);
        const Nanoseconds own = MonotonicNow() - start;
        std::unique_lock lock(bandMutex_);
        roundDone_.wait(lock, [this] { return bandsLeft_ == 0; });
        times_.work += own + roundWork_;
        times_.painting += MonotonicNow() - start;
    } else {
        for (const auto& band : bands_)
            band->paintKept(batch);
        const Nanoseconds took = MonotonicNow() - start;
        times_.work += took;
        times_.painting += took;
    }
    for (const auto& band : bands_)
        surface_.addWrites(band->takeWrites());
    batch.clear();
}

void Presentation::startHelpers()
{
    // A helper takes up the rounds after the one that went last, before it
    // started.
    for (std::size_t k = helpers_.size() + 1; k < bands_.size(); ++k)
        helpers_.emplace_back([this, k, seen = round_] { helpLoop(k, seen); });
}

void Presentation::helpLoop(std::size_t band, long seen)
{
    std::unique_lock lock(bandMutex_);
    for (;;) {
        roundStarted_.wait(lock, [&] { return round_ != seen || helpersStopping_; });
        if (helpersStopping_)
            return;
        seen = round_;
        if (band >= roundBands_)
            continue;
        const HeldBatch& batch = *roundBatch_;
        lock.unlock();
        const Nanoseconds start = MonotonicNow();
        bands_[band]->paintKept(batch);
        const Nanoseconds took = MonotonicNow() - start;
        lock.lock();
        roundWork_ += took;
        if (--bandsLeft_ == 0)
            roundDone_.notify_one();
    }
}

void Presentation::markBandsAllChanged()
{
    for (const auto& band : bands_)
        band->markAllChanged();
}

Damage Presentation::takeChanged()
{
    if (bands_.size() == 1)
        return bands_.front()->takeChanged();
    for (const auto& band : bands_)
        changed_.addBand(band->takeChanged(), band->raster().bandTop());
    Damage taken = changed_;
    changed_.clear();
    return taken;
}

void Presentation::carryOut(Job& job)
{
    const Nanoseconds start = MonotonicNow();
    paint(job.batch);
    if (job.resize) {
        // The raster keeps what overlaps, which may be drawn.
        const int keptWidth = std::min(job.width, surface_.width());
        const int keptHeight = std::min(job.height, surface_.height());
        surface_.resize(job.width, job.height);
        changed_.resize(job.width, job.height);
        makeBands(keptWidth, keptHeight);
        markBandsAllChanged();
    }
    if (job.allChanged)
        markBandsAllChanged();
    if (!job.show)
        return;
    const Damage changed = takeChanged();
    if (changed.empty() && !waiting_) {
        shown();
        return;
    }
    Nanoseconds bufferWait = 0;
    if (buffers_) {
        const Nanoseconds before = MonotonicNow();
        buffers_->waitForBuffer();
        bufferWait = MonotonicNow() - before;
        times_.idle += bufferWait;
    }
    const SentFrame sent = sender_->send(surface_, changed);
    const Nanoseconds took = MonotonicNow() - start - bufferWait;
    // Waited for here rather than before the next painting, so that the
    // wait for the next hand-over is the painting thread's own idle time.
    if (reads_)
        reads_->waitUnread();
    shown();
    if (sent.allLost)
        markBandsAllChanged();
    waiting_ = sent.waiting;
    if (sent.waiting)
        return;
    std::lock_guard lock(mutex_);
    tally_.add(took, sent.pixels);
}

void Presentation::shown()
{
    const Nanoseconds now = MonotonicNow();
    times_.span = now - shownAt_;
    if (times_.span < DecidedOver)
        return;
    if (bandsAsked_ == ChosenBands)
        helped_ = HelpsNextFrames(times_);
    times_ = {};
    shownAt_ = now;
}

void Presentation::paintLoop()
{
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            const Nanoseconds before = MonotonicNow();
            jobReady_.wait(lock, [this] { return jobPending_ || stopping_; });
            times_.idle += MonotonicNow() - before;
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
