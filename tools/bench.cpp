// arms bench: what a tick costs on the window's own canvas, or through Cairo,
// against the least it could cost.
//
// The skipped ticks are skipped as SkipTicks skips them, so a late phase is
// reached quickly; the measured ticks then run on the chosen canvas, which
// is presented every P ticks as the window would be at 60 Hz. The changed
// pixels are counted in a second, untimed run of the same ticks on the
// native canvas, whichever canvas was measured, and so are what the limit
// leaves out: the shapes that canvas painted and the runs along a row they
// wrote.
//
// Paced (--paced), the ticks run as the window's event cycle runs them:
// each on its 1 ms deadline after a sleep, a frame handed over to the
// window's own Presentation every P ticks' time, painted there on its
// painting thread into a raster in SysV shared memory, as an X window's
// raster lies, and taken by a sender that copies nothing. Between the
// plain and the paced figures lies what the window adds to the painting.
//
// arms.js under node measures the same way, on the WebAssembly build of the
// native canvas; it has neither Cairo nor the painting thread.

#include "tools/bench.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#else
#include <atomic>
#include <new>
#include <sys/ipc.h>
#include <sys/shm.h>
#endif

#include "canvas/tracked_canvas.h"
#include "tools/animation.h"
#include "tools/standard_output.h"
#ifndef __EMSCRIPTEN__
#include "bench/cairo_canvas.h"
#include "frame/core/event_cycle.h"
#include "frame/core/presentation.h"
#endif

namespace arms {

namespace {

class NullCanvas : public Canvas {
public:
    NullCanvas(float width, float height) : width_(width), height_(height) {}
    float SurfaceWidth() const override { return width_; }
    float SurfaceHeight() const override { return height_; }

protected:
    void dot(float, float, int, Colour) override {}
    void line(float, float, float, float, int, Colour) override {}
    void clear() override {}
    void retain(bool) override {}

private:
    float width_;
    float height_;
};

// One canvas under measurement, as the window would drive it.
class Target {
public:
    virtual ~Target() = default;
    virtual Canvas& canvas() = 0;
    virtual void present() = 0;
    // The picture as shown, 0x00RRGGBB, row-major, stride() pixels apart.
    virtual const std::uint32_t* pixels() const = 0;
    virtual int stride() const = 0;
    // Pixel stores so far, or -1 where the canvas cannot tell.
    virtual long long pixelsWritten() const = 0;
};

// What the window's canvas wrote, and the shapes it painted to write it.
struct Painted {
    long long pixels = 0;
    long long rows = 0;
    long long shapes = 0;

    static Painted Of(const TrackedCanvas& canvas)
    {
        return {canvas.picture().pixelsWritten(), canvas.picture().rowsWritten(), canvas.shapesPainted()};
    }
    Painted since(const Painted& before) const
    {
        return {pixels - before.pixels, rows - before.rows, shapes - before.shapes};
    }
};

class NativeTarget : public Target {
public:
    NativeTarget(int w, int h) : canvas_(w, h) {}
    Canvas& canvas() override { return canvas_; }
    void present() override { canvas_.takeChanged(); }
    const std::uint32_t* pixels() const override { return canvas_.picture().pixels(); }
    int stride() const override { return canvas_.picture().width(); }
    long long pixelsWritten() const override { return canvas_.picture().pixelsWritten(); }
    Painted painted() const { return Painted::Of(canvas_); }

private:
    TrackedCanvas canvas_;
};

#ifndef __EMSCRIPTEN__
class CairoTarget : public Target {
public:
    CairoTarget(int w, int h) : canvas_(w, h) {}
    Canvas& canvas() override { return canvas_; }
    void present() override { canvas_.flush(); }
    const std::uint32_t* pixels() const override { return canvas_.pixels(); }
    int stride() const override { return canvas_.stride(); }
    long long pixelsWritten() const override { return -1; }

private:
    CairoCanvas canvas_;
};
#endif

#ifdef __EMSCRIPTEN__
// The CPU time node's process has taken, in nanoseconds: its clocks have
// no CPU time of their own.
EM_JS(double, processCpuNanos, (), {
    const used = process.cpuUsage();
    return (used.user + used.system) * 1000;
});
#endif

struct Clock {
    std::chrono::steady_clock::time_point wall;
    long long cpu; // nanoseconds of the process's CPU time

    static Clock now()
    {
        Clock c;
        c.wall = std::chrono::steady_clock::now();
#ifdef __EMSCRIPTEN__
        c.cpu = static_cast<long long>(processCpuNanos());
#else
        timespec cpu;
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
        c.cpu = cpu.tv_sec * 1'000'000'000LL + cpu.tv_nsec;
#endif
        return c;
    }
};

struct Spent {
    long long wall = 0;
    long long cpu = 0;

    void add(const Clock& from, const Clock& to)
    {
        wall += std::chrono::duration_cast<std::chrono::nanoseconds>(to.wall - from.wall).count();
        cpu += to.cpu - from.cpu;
    }
};

// What the measured ticks took and did.
struct Measured {
    Spent spent;
    long frames = 0;
    // Pixel stores, or -1 where the canvas cannot tell.
    long long written = 0;
    // Paced only: the CPU time of the thread that ticks and of the one that paints.
    long long tickingCpu = 0;
    long long paintingCpu = 0;
};

// The measured run does nothing but tick and present: comparing pictures
// would walk the whole surface every frame and leave the caches cold for
// the next ticks, which the window's never are.
Measured runPlain(Target& target, EffectRun run, long ticks, long presentEvery)
{
    Measured plain;
    run.drawOn(target.canvas());
    target.present();
    const long long writtenBefore = target.pixelsWritten();
    const Clock start = Clock::now();
    for (long t = 1; t <= ticks; ++t) {
        run.tick();
        if (t % presentEvery == 0) {
            target.present();
            ++plain.frames;
        }
    }
    plain.spent.add(start, Clock::now());
    plain.written = target.pixelsWritten() < 0 ? -1 : target.pixelsWritten() - writtenBefore;
    return plain;
}

#ifndef __EMSCRIPTEN__
long long threadCpuNanos()
{
    timespec cpu;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    return cpu.tv_sec * 1'000'000'000LL + cpu.tv_nsec;
}

// What the painting thread had done by the frame it sent last.
struct SentSoFar {
    std::atomic<long> frames{0};
    std::atomic<long long> pixelsWritten{0};
    std::atomic<long long> paintingCpu{0};
};

// A window whose server takes each frame for nothing: the raster lives in
// SysV shared memory, as an X window's does, and is never copied.
class SharedMemorySink : public FrameSender, public PixelMemory {
public:
    SharedMemorySink(int width, int height, SentSoFar& sent) : size_{width, height}, sent_(sent) {}

    PixelSize surfaceSize() override { return size_; }

    SentFrame send(const Raster& raster, const Damage& changed) override
    {
        sent_.pixelsWritten = raster.pixelsWritten();
        sent_.paintingCpu = threadCpuNanos();
        ++sent_.frames;
        return {changed.area(), false, false};
    }

    Pixel* allocate(std::size_t count) override
    {
        const int id = shmget(IPC_PRIVATE, std::max<std::size_t>(count, 1) * sizeof(Pixel), IPC_CREAT | 0600);
        if (id < 0)
            throw std::bad_alloc();
        void* address = shmat(id, nullptr, 0);
        // Gone once detached, however the tool ends. New pages read as 0.
        shmctl(id, IPC_RMID, nullptr);
        if (address == reinterpret_cast<void*>(-1))
            throw std::bad_alloc();
        return static_cast<Pixel*>(address);
    }

    void release(Pixel* pixels) override { shmdt(pixels); }

private:
    PixelSize size_;
    SentSoFar& sent_;
};

Measured runPaced(EffectRun run, int width, int height, long ticks, long presentEvery)
{
    SentSoFar sent;
    Measured paced;
    Clock start{};
    // What the first frame sent, taken off the counts once the last is in.
    long framesBefore = 0;
    long long writtenBefore = 0;
    long long paintingBefore = 0;
    {
        Presentation presentation(std::make_unique<SharedMemorySink>(width, height, sent), width, height);
        run.drawOn(presentation.canvas());
        // The first frame, as the window's after its activation, shown
        // before the clocks start.
        presentation.markAllChanged();
        presentation.present();
        while (sent.frames == 0)
            SleepUntil(MonotonicNow() + TickPeriod);
        framesBefore = sent.frames;
        writtenBefore = sent.pixelsWritten;
        paintingBefore = sent.paintingCpu;
        start = Clock::now();
        const long long tickingBefore = threadCpuNanos();
        const Nanoseconds begin = MonotonicNow();
        // The event cycle's pacing: deadlines on the grid of periods from the
        // start, a missed one dropped, a frame handed over when due unless
        // the painting thread is still at the one before.
        Pacer tickPacer(TickPeriod, begin);
        Pacer framePacer(presentEvery * TickPeriod, begin);
        for (long t = 0; t < ticks;) {
            SleepUntil(tickPacer.deadline());
            if (!tickPacer.due(MonotonicNow()))
                continue;
            run.tick();
            ++t;
            const Nanoseconds now = MonotonicNow();
            tickPacer.advance(now);
            if (framePacer.due(now) && presentation.present())
                framePacer.advance(now);
        }
        // The last ticks go with one more frame, marked whole so that it is
        // sent whatever it changed; the presentation paints it as it ends.
        presentation.markAllChanged();
        while (!presentation.present())
            SleepUntil(MonotonicNow() + TickPeriod);
        paced.tickingCpu = threadCpuNanos() - tickingBefore;
    }
    paced.spent.add(start, Clock::now());
    paced.frames = sent.frames - framesBefore;
    paced.written = sent.pixelsWritten - writtenBefore;
    paced.paintingCpu = sent.paintingCpu - paintingBefore;
    return paced;
}
#endif

// The formulas alone: the same ticks on a canvas that draws nothing.
long long formulaNanos(EffectRun run, long ticks)
{
    NullCanvas none(run.scene().SurfaceWidth, run.scene().SurfaceHeight);
    run.drawOn(none);
    Spent spent;
    const Clock from = Clock::now();
    run.runUntil(run.ticksRun() + ticks);
    spent.add(from, Clock::now());
    return spent.cpu;
}

// Nanoseconds to store one pixel at this machine's memset bandwidth.
double memsetNanosPerPixel()
{
    const std::size_t bytes = 64u << 20;
    std::vector<unsigned char> buffer(bytes, 1);
    double best = 1e300;
    for (int round = 0; round < 5; ++round) {
        const auto from = std::chrono::steady_clock::now();
        std::memset(buffer.data(), round, bytes);
        const auto to = std::chrono::steady_clock::now();
        asm volatile("" : : "r"(buffer.data()) : "memory");
        best = std::min(best, std::chrono::duration<double, std::nano>(to - from).count());
    }
    return best / (bytes / 4.0);
}

long long countChanged(const Target& target, std::vector<std::uint32_t>& shown, int w, int h)
{
    long long changed = 0;
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* row = target.pixels() + static_cast<std::size_t>(y) * target.stride();
        std::uint32_t* was = shown.data() + static_cast<std::size_t>(y) * w;
        for (int x = 0; x < w; ++x)
            if (row[x] != was[x]) {
                ++changed;
                was[x] = row[x];
            }
    }
    return changed;
}

std::unique_ptr<Target> makeTarget(const std::string& raster, int w, int h)
{
    if (raster == "native")
        return std::make_unique<NativeTarget>(w, h);
#ifdef __EMSCRIPTEN__
    throw UsageError("--raster takes native here (no Cairo in this build), not '" + raster + "'");
#else
    if (raster == "cairo")
        return std::make_unique<CairoTarget>(w, h);
    throw UsageError("--raster takes native or cairo, not '" + raster + "'");
#endif
}

} // namespace

int Bench(const Effect& effect, const Options& options)
{
    const Size size = options.size();
    const long ticks = options.number("ticks", 1, 100'000'000, 2000);
    // Where long has 32 bits (the browser), as far as it goes.
    const long skip = options.number("skip", 0, static_cast<long>(std::min<long long>(1'000'000'000'000LL, LONG_MAX)), 0);
    const long presentEvery = options.number("present-every", 1, 1'000'000, TicksPerFrame);
    const std::string raster = options.has("raster") ? options.text("raster") : "native";
    const bool paced = options.has("paced");
    if (paced && raster != "native")
        throw UsageError("--paced paints on the window's own canvas: --raster native, not '" + raster + "'");

    // Paced, the presentation holds the picture measured.
    const std::unique_ptr<Target> target = paced ? nullptr : makeTarget(raster, size.width, size.height);
    NullCanvas none(static_cast<float>(size.width), static_cast<float>(size.height));
    EffectRun skipped(effect, none);
    skipped.skip(skip);

#ifdef __EMSCRIPTEN__
    const Measured measured = runPlain(*target, skipped, ticks, presentEvery);
#else
    const Measured measured = paced ? runPaced(skipped, size.width, size.height, ticks, presentEvery)
                                    : runPlain(*target, skipped, ticks, presentEvery);
#endif

    // The same ticks run again on the native canvas to count what changed.
    NativeTarget counting(size.width, size.height);
    std::vector<std::uint32_t> shown(static_cast<std::size_t>(size.width) * size.height, 0);
    long long changed = 0;
    EffectRun counted = skipped;
    counted.drawOn(counting.canvas());
    counting.present();
    const Painted paintedBefore = counting.painted();
    for (long t = 1; t <= ticks; ++t) {
        counted.tick();
        if (t % presentEvery == 0) {
            counting.present();
            changed += countChanged(counting, shown, size.width, size.height);
        }
    }

    // What the limit leaves out: the shapes the window's canvas painted and
    // the runs along a row they wrote, each in lines and a page of memory
    // of its own.
    const Painted painted = counting.painted().since(paintedBefore);
    const double limit = static_cast<double>(formulaNanos(skipped, ticks)) / ticks +
                         changed * memsetNanosPerPixel() / ticks;
    char line[512];
    std::snprintf(line, sizeof line,
                  "effect=%s size=%dx%d raster=%s ticks=%ld wall_ns_per_tick=%.0f cpu_ns_per_tick=%.0f frames=%ld "
                  "pixels_written=%lld pixels_changed=%lld limit_ns_per_tick=%.0f shapes_painted=%lld "
                  "rows_painted=%lld\n",
                  effect.name, size.width, size.height, raster.c_str(), ticks,
                  static_cast<double>(measured.spent.wall) / ticks, static_cast<double>(measured.spent.cpu) / ticks,
                  measured.frames, measured.written, changed, limit, painted.shapes, painted.rows);
    std::string out = line;
    // The paced line ends with what each of the window's two threads spent.
    if (paced) {
        out.pop_back();
        std::snprintf(line, sizeof line, " ticking_thread_cpu_ns_per_tick=%.0f painting_thread_cpu_ns_per_tick=%.0f\n",
                      static_cast<double>(measured.tickingCpu) / ticks,
                      static_cast<double>(measured.paintingCpu) / ticks);
        out += line;
    }
    PutOut(out);
    return 0;
}

} // namespace arms
