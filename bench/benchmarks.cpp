// bench/: Google Benchmark cases and the Cairo baseline (cairo_canvas.h) that
// `arms bench --raster cairo` compares with, on the drawing core and the tools'
// runner. Here: the raster's primitives, and a tick of every effect on the
// window's canvas, early and late in a run.

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "effects/effects.h"
#include "canvas/raster.h"
#include "canvas/tracked_canvas.h"
#include "tools/animation.h"

namespace {

using namespace arms;

constexpr int Width = 1920;
constexpr int Height = 1080;

void BM_Dot(benchmark::State& state)
{
    Raster raster(Width, Height);
    const int width = static_cast<int>(state.range(0));
    double x = 100.25;
    for (auto _ : state) {
        raster.dot(x, 500.5, width, 0x336699);
        x = x > 1800 ? 100.25 : x + 7.0;
    }
}
BENCHMARK(BM_Dot)->Arg(1)->Arg(18)->Arg(60)->Arg(125);

// A segment of an arm: about 30 pixels long, at the widths the effects use.
void BM_Segment(benchmark::State& state)
{
    Raster raster(Width, Height);
    const int width = static_cast<int>(state.range(0));
    double angle = 0;
    for (auto _ : state) {
        const double x = 960 + 200 * std::cos(angle);
        const double y = 540 + 200 * std::sin(angle);
        raster.line(x, y, x + 30 * std::cos(3 * angle), y + 30 * std::sin(3 * angle), width, 0x99cc33);
        angle += 0.01;
    }
}
BENCHMARK(BM_Segment)->Arg(1)->Arg(13)->Arg(38)->Arg(60)->Arg(125);

// A ribbon line late in a run: both ends far outside, crossing the surface.
void BM_FarLine(benchmark::State& state)
{
    Raster raster(3840, 2160);
    const int width = static_cast<int>(state.range(0));
    double k = 0;
    for (auto _ : state) {
        raster.line(-1e6, 980 - 1e5 + k, 1e6, 980 + 1e5 - k, width, 0xcc3399);
        k = k > 1000 ? 0 : k + 1;
    }
}
BENCHMARK(BM_FarLine)->Arg(1)->Arg(22);

// A line wholly off the surface costs its clipping only.
void BM_OffSurfaceLine(benchmark::State& state)
{
    Raster raster(3840, 2160);
    for (auto _ : state)
        raster.line(-5e6, -2e6, -4e6, 5e6, 25, 0xffffff);
}
BENCHMARK(BM_OffSurfaceLine);

// One tick of an effect, presented every frame at 60 Hz, after `skip` ticks.
void BM_Tick(benchmark::State& state, const Effect* effect, long skip)
{
    TrackedCanvas canvas(Width, Height);
    EffectRun run(*effect, canvas);
    run.runUntil(skip);
    long t = 0;
    for (auto _ : state) {
        run.tick();
        if (++t % TicksPerFrame == 0)
            benchmark::DoNotOptimize(canvas.takeChanged());
    }
}

// One tick far into a run on a 4K surface, the phase set as after `ticks`
// ticks: hours in, quendle's arms swing far off the surface; days in, the
// ribbons of tolvane and varrick are kilometres long. What such a tick
// draws is clipped to the surface first, so it costs its visible part only.
void BM_FarTick(benchmark::State& state, const Effect* effect, double ticks)
{
    TrackedCanvas canvas(3840, 2160);
    EffectRun run(*effect, canvas);
    run.scene().Phase = ticks * effect->phaseStep * effect->passes.value_or(1);
    // The first ribbons still set out from the centre, where the trail starts.
    run.runUntil(TicksPerFrame);
    canvas.takeChanged();
    long t = 0;
    for (auto _ : state) {
        run.tick();
        if (++t % TicksPerFrame == 0)
            benchmark::DoNotOptimize(canvas.takeChanged());
    }
}

int registerTicks()
{
    for (const Effect* e : effects::Catalogue()) {
        benchmark::RegisterBenchmark((std::string("BM_Tick/") + e->name + "/early").c_str(), BM_Tick, e, 0L);
        benchmark::RegisterBenchmark((std::string("BM_Tick/") + e->name + "/late").c_str(), BM_Tick, e, 20000L);
    }
    for (const char* name : {"tolvane", "varrick", "quendle"}) {
        const Effect* e = effects::Find(name);
        benchmark::RegisterBenchmark((std::string("BM_FarTick/") + name + "/hours").c_str(), BM_FarTick, e, 1e7);
        benchmark::RegisterBenchmark((std::string("BM_FarTick/") + name + "/days").c_str(), BM_FarTick, e, 1e9);
    }
    return 0;
}
const int registered = registerTicks();

} // namespace

BENCHMARK_MAIN();
