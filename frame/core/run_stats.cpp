/*
 * Adds up frame times and, at most once a second, prints them to stderr as rates with the CPU
 * share of the same interval. Each report measures against the time and CPU reading saved by the
 * one before, then starts the counts afresh.
 */
#include "frame/core/run_stats.h"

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
        // The high half is widened before the shift, since shifting a 32-bit value by 32 is
        // undefined; 25,000,000 units make 2.5 s.
        return ((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e7;
    };
    return seconds(kernel) + seconds(user);
}
#else
double cpuSeconds()
{
    // RUSAGE_SELF counts all the process's threads, so the CPU share printed can pass 100%.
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

void FrameTally::add(Nanoseconds took, long long sent)
{
    ++frames;
    pixels += sent;
    total += took;
    longest = std::max(longest, took);
}

void FrameTally::add(const FrameTally& other)
{
    frames += other.frames;
    pixels += other.pixels;
    total += other.total;
    longest = std::max(longest, other.longest);
}

void RunStats::report(Nanoseconds now, double phase, long surfacePixels)
{
    const Nanoseconds elapsed = now - since_;
    if (elapsed < NanosecondsPerSecond)
        return;
    // Rates divide by the time that really passed: 2,000 ticks over 2 s print as 1,000.
    const double seconds = elapsed / 1e9;
    const double cpu = cpuSeconds();
    const long frames = frames_.frames;
    // Share of the surface sent by the mean frame: 2 frames with 50,000 pixels in all on a surface
    // of 100,000 give 25%. Without frames or surface it is 0, which avoids dividing by zero.
    const double area =
        frames && surfacePixels ? 100.0 * static_cast<double>(frames_.pixels) / (static_cast<double>(frames) * surfacePixels) : 0;
    std::fprintf(stderr,
                 "%s: %.0f ticks/s, %.0f frames/s, present %.2f ms mean %.2f ms longest, %.1f%% of the surface a "
                 "frame, cpu %.0f%%, phase %.2f\n",
                 deliverable_.c_str(), ticks_ / seconds, frames / seconds,
                 frames ? milliseconds(frames_.total) / frames : 0.0, milliseconds(frames_.longest), area,
                 100 * (cpu - cpuSince_) / seconds, phase);
    since_ = now;
    cpuSince_ = cpu;
    ticks_ = 0;
    frames_ = {};
}

} // namespace arms
