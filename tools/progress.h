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
    // is counted ("frame"), out of `total`; tool: the name the line starts with.
    Progress(std::string doing, std::string unit, long long total, std::string tool = "arms");

    void done(long long count);
    // Leaves the terminal's line complete (before an error or at the end).
    void end(long long count);

private:
    using Clock = std::chrono::steady_clock;

    void show(long long count);

    std::string tool_;
    std::string doing_;
    std::string unit_;
    long long total_;
    bool terminal_;
    Clock::time_point start_;
    Clock::time_point last_;
    bool shown_ = false;
};

} // namespace arms
