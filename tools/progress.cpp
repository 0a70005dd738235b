#include "tools/progress.h"

#include <unistd.h>

#include <cstdio>

namespace arms {

namespace {

bool stderrIsTerminal()
{
#ifdef __EMSCRIPTEN__
    return false; // every stream says it is one under node
#else
    return isatty(STDERR_FILENO) == 1;
#endif
}

} // namespace

Progress::Progress(std::string doing, std::string unit, long long total, std::string tool)
    : tool_(std::move(tool)), doing_(std::move(doing)), unit_(std::move(unit)), total_(total),
      terminal_(stderrIsTerminal()), start_(Clock::now()), last_(start_)
{
}

void Progress::done(long long count)
{
    const Clock::time_point now = Clock::now();
    const auto interval = terminal_ ? std::chrono::milliseconds(250) : std::chrono::milliseconds(5000);
    if (now - start_ < std::chrono::seconds(1) || (shown_ && now - last_ < interval))
        return;
    last_ = now;
    show(count);
}

void Progress::end(long long count)
{
    if (!shown_)
        return;
    show(count);
    if (terminal_)
        std::fputc('\n', stderr);
}

void Progress::show(long long count)
{
    const long long percent = static_cast<long long>(static_cast<double>(count) * 100 / static_cast<double>(total_));
    if (terminal_)
        std::fprintf(stderr, "\r%s: %s: %lld%%", tool_.c_str(), doing_.c_str(), percent);
    else
        std::fprintf(stderr, "%s: %s: %lld%% (%s %lld of %lld)\n", tool_.c_str(), doing_.c_str(), percent,
                     unit_.c_str(), count, total_);
    std::fflush(stderr);
    shown_ = true;
}

} // namespace arms
