// arms_probe MODE: a window program built only for the end-to-end tests,
// with an effect that does on purpose what no deliverable does.
//   fatal  draws for a second, then sets pen width 0: the invalid-setting
//          error must end the program through the message box, status 1.
//   slow   every tick takes a second and announces itself on stderr
//          ("tick N"), so a test can double-click in the middle of one.
//   count  announces every activation ("activation N") and, after any
//          pause of 100 ms or more between two ticks, how many ticks the
//          next 100 ms brought ("pause P ms, then K ticks in 100 ms"); its
//          500th tick takes 300 ms itself.
//   steady a bar in one colour, 0xffc864 (255, 200, 100), right of the
//          centre: the colour a screenshot must show.
//   sweep  covers the whole surface for its first ticks, then thin arms of
//          many bends turn and change colour, redrawn from black every
//          tick, until phase 1500; from then on every tick draws the same
//          picture in another colour, which the screen must show whole
//          however it was sent.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <thread>

#include "frame/frame.h"

namespace {

using namespace arms;

constexpr double FatalPhase = 1000; // a second of ticks at 1 ms
constexpr auto SlowTick = std::chrono::seconds(1);

Point centre(const SceneState& s, int) { return {s.SurfaceWidth / 2, s.SurfaceHeight / 2.0}; }

Point announcedCentre(const SceneState& s, int i)
{
    std::fprintf(stderr, "tick %.0f\n", s.Phase);
    std::fflush(stderr);
    std::this_thread::sleep_for(SlowTick);
    return centre(s, i);
}

void brightLevels(SceneState& s)
{
    s.RedLevel = 255;
    s.GreenLevel = 200;
    s.BlueLevel = 100;
}

// ---- count ----

using Clock = std::chrono::steady_clock;
constexpr auto PauseCounted = std::chrono::milliseconds(100);
constexpr auto AfterPause = std::chrono::milliseconds(100);
constexpr double LongTickPhase = 500;
constexpr auto LongTick = std::chrono::milliseconds(300);

int activations = 0;

// Called once at every activation, the probe being a ribbon effect.
double countedActivation(const SceneState& s)
{
    std::fprintf(stderr, "activation %d\n", ++activations);
    std::fflush(stderr);
    return s.SurfaceHeight / 2.0;
}

struct TickWatch {
    bool ticked = false;
    Clock::time_point last;
    bool counting = false;
    Clock::time_point pauseEnded;
    Clock::duration pause{};
    long ticksAfter = 0;
};

TickWatch watch;

void watchTick()
{
    const Clock::time_point now = Clock::now();
    if (watch.counting && now - watch.pauseEnded >= AfterPause) {
        std::fprintf(stderr, "pause %lld ms, then %ld ticks in 100 ms\n",
                     static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(watch.pause).count()),
                     watch.ticksAfter);
        std::fflush(stderr);
        watch.counting = false;
    }
    if (watch.ticked && now - watch.last >= PauseCounted) {
        watch.counting = true;
        watch.pauseEnded = now;
        watch.pause = now - watch.last;
        watch.ticksAfter = 0;
    }
    if (watch.counting)
        ++watch.ticksAfter;
    watch.ticked = true;
    watch.last = now;
}

Point watchedCentre(const SceneState& s, int i)
{
    watchTick();
    if (s.Phase == LongTickPhase)
        std::this_thread::sleep_for(LongTick);
    return centre(s, i);
}

double noHeading(const SceneState&, int) { return 0; }
double noBend(const SceneState&, int, int) { return 0; }
double widthUntilFatal(const SceneState& s, int) { return s.Phase < FatalPhase ? 9 : 0; }
double steadyWidth(const SceneState&, int) { return 9; }
double taperIsWidth(double tau) { return tau; }
Point rightwards(const SceneState& s, int) { return {s.SurfaceWidth / 20, 0}; }

Effect probe(const char* summary, Point (*root)(const SceneState&, int), double (*taper)(const SceneState&, int),
             double (*trailFillY)(const SceneState&) = nullptr)
{
    return {
        .name = "arms_probe",
        .summary = summary,
        .arms = 1,
        .segments = 4,
        .stroke = trailFillY ? Stroke::Ribbon : Stroke::Chained,
        .trailFillY = trailFillY,
        .surfaceMode = SurfaceMode::Nothing,
        .passes = std::nullopt,
        .phaseStep = 1,
        .armBound = std::nullopt,
        .phaseTerms = nullptr,
        .root = root,
        .armColour = brightLevels,
        .baseHeading = noHeading,
        .segmentColour = nullptr,
        .taper = taper,
        .headingStep = noBend,
        .penWidth = taperIsWidth,
        .step = rightwards,
    };
}

// ---- sweep ----

constexpr double SweepCovers = 150;
constexpr double SweepEnds = 1500;
constexpr int SweepArms = 7;
constexpr int SweepSegments = 24;

double sweepPhase(const SceneState& s) { return std::min(s.Phase, SweepEnds); }

// Once the arms stop, all of them take another colour at once: the last
// frame that changes anything changes every pixel of them.
void sweepLevels(SceneState& s)
{
    const double t = sweepPhase(s);
    s.RedLevel = s.Phase < SweepEnds ? 255 : 90;
    s.GreenLevel = 60 + std::fmod(t, 190);
    s.BlueLevel = static_cast<std::int16_t>(40 + std::fmod(t * 3, 200));
}

double sweepHeading(const SceneState& s, int i) { return i * 2 * std::numbers::pi / SweepArms + sweepPhase(s) * 0.004; }
double sweepBend(const SceneState& s, int, int j) { return 0.15 + 0.3 * std::sin(sweepPhase(s) * 0.003 * j); }
double sweepWidth(const SceneState& s, int j) { return s.Phase < SweepCovers ? 4 * s.SurfaceWidth : 1 + j % 3; }

Point sweepStep(const SceneState& s, int)
{
    const double length = s.SurfaceHeight / 30.0;
    return {length * std::cos(s.Heading), length * std::sin(s.Heading)};
}

Effect sweep()
{
    Effect effect = probe("thin arms that turn, then stand still", centre, sweepWidth);
    effect.arms = SweepArms;
    effect.segments = SweepSegments;
    effect.surfaceMode = SurfaceMode::ClearThenRetain;
    effect.armColour = sweepLevels;
    effect.baseHeading = sweepHeading;
    effect.headingStep = sweepBend;
    effect.step = sweepStep;
    return effect;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "fatal") == 0)
        return RunWindow(probe("a bar that ends in an invalid pen width", centre, widthUntilFatal));
    if (argc == 2 && std::strcmp(argv[1], "slow") == 0)
        return RunWindow(probe("a bar drawn once a second", announcedCentre, steadyWidth));
    if (argc == 2 && std::strcmp(argv[1], "count") == 0)
        return RunWindow(probe("ribbons that count activations and ticks", watchedCentre, steadyWidth,
                               countedActivation));
    if (argc == 2 && std::strcmp(argv[1], "steady") == 0)
        return RunWindow(probe("a bar in one colour", centre, steadyWidth));
    if (argc == 2 && std::strcmp(argv[1], "sweep") == 0)
        return RunWindow(sweep());
    std::fprintf(stderr, "usage: arms_probe fatal|slow|count|steady|sweep\n");
    return 2;
}
