#pragma once
// Progress on stderr for a run that takes a while: nothing in its first
// second, then a percentage updated in place on a terminal, otherwise a line
// every few seconds.

#include <chrono>
#include <string>

namespace arms {

class Progress {
public:
    // doing: what the line says is going on ("recording x.mkv"); unit: what
    // is counted ("frame"), out of `total`.
    Progress(std::string doing, std::string unit, long total);

    void done(long count);
    // Leaves the terminal's line complete (before an error or at the end).
    void end(long count);

private:
    using Clock = std::chrono::steady_clock;

    void show(long count);

    std::string doing_;
    std::string unit_;
    long total_;
    bool terminal_;
    Clock::time_point start_;
    Clock::time_point last_;
    bool shown_ = false;
};

} // namespace arms
