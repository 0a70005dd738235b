#include "frame/run_stats.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/resource.h>
#endif

namespace arms {

namespace {

#ifdef _WIN32
double cpuSeconds()
{
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    // FILETIME counts hundreds of nanoseconds.
    const auto seconds = [](const FILETIME& t) {
        return ((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e7;
    };
    return seconds(kernel) + seconds(user);
}
#else
double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}
#endif

double milliseconds(Nanoseconds t) { return t / 1e6; }

} // namespace

RunStats::RunStats(std::string deliverable, Nanoseconds start)
    : deliverable_(std::move(deliverable)), since_(start), cpuSince_(cpuSeconds())
{
}

bool RunStats::Wanted()
{
    const char* value = std::getenv("ARMS_STATS");
    return value && std::strcmp(value, "1") == 0;
}

void RunStats::presented(Nanoseconds took, long pixels)
{
    ++frames_;
    pixels_ += pixels;
    presentTotal_ += took;
    presentLongest_ = std::max(presentLongest_, took);
}

void RunStats::report(Nanoseconds now, double phase, long surfacePixels)
{
    const Nanoseconds elapsed = now - since_;
    if (elapsed < NanosecondsPerSecond)
        return;
    const double seconds = elapsed / 1e9;
    const double cpu = cpuSeconds();
    const double area = frames_ && surfacePixels ? 100.0 * pixels_ / (static_cast<double>(frames_) * surfacePixels) : 0;
    std::fprintf(stderr,
                 "%s: %.0f ticks/s, %.0f frames/s, present %.2f ms mean %.2f ms longest, %.1f%% of the surface a "
                 "frame, cpu %.0f%%, phase %.2f\n",
                 deliverable_.c_str(), ticks_ / seconds, frames_ / seconds,
                 frames_ ? milliseconds(presentTotal_) / frames_ : 0.0, milliseconds(presentLongest_), area,
                 100 * (cpu - cpuSince_) / seconds, phase);
    since_ = now;
    cpuSince_ = cpu;
    ticks_ = frames_ = pixels_ = 0;
    presentTotal_ = presentLongest_ = 0;
}

} // namespace arms
