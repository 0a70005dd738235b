#include "tools/progress.h"

#include <unistd.h>

#include <cstdio>

namespace arms {

Progress::Progress(std::string doing, std::string unit, long total)
    : doing_(std::move(doing)), unit_(std::move(unit)), total_(total), terminal_(isatty(STDERR_FILENO) == 1),
      start_(Clock::now()), last_(start_)
{
}

void Progress::done(long count)
{
    const Clock::time_point now = Clock::now();
    const auto interval = terminal_ ? std::chrono::milliseconds(250) : std::chrono::milliseconds(5000);
    if (now - start_ < std::chrono::seconds(1) || (shown_ && now - last_ < interval))
        return;
    last_ = now;
    show(count);
}

void Progress::end(long count)
{
    if (!shown_)
        return;
    show(count);
    if (terminal_)
        std::fputc('\n', stderr);
}

void Progress::show(long count)
{
    const long percent = static_cast<long>(static_cast<double>(count) * 100 / static_cast<double>(total_));
    if (terminal_)
        std::fprintf(stderr, "\rarms: %s: %ld%%", doing_.c_str(), percent);
    else
        std::fprintf(stderr, "arms: %s: %ld%% (%s %ld of %ld)\n", doing_.c_str(), percent, unit_.c_str(), count,
                     total_);
    std::fflush(stderr);
    shown_ = true;
}

} // namespace arms
