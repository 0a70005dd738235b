#include "tools/standard_output.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

namespace arms {

namespace {

[[noreturn]] void failed(int error)
{
    if (error == EPIPE)
        throw BrokenPipe{};
    throw StdoutError(error);
}

} // namespace

StdoutError::StdoutError(int error)
    : std::runtime_error(std::string("cannot write the standard output: ") + std::strerror(error ? error : EIO))
{
}

void PutOut(std::string_view text)
{
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size())
        failed(errno);
}

void FlushOut()
{
    errno = 0;
    std::cout.flush();
    if (std::fflush(stdout) != 0 || std::ferror(stdout) || !std::cout)
        failed(errno);
}

int EndAtBrokenPipe()
{
#ifdef __EMSCRIPTEN__
    // Node has no signal to end by: the status a shell gives SIGPIPE.
    return 141;
#else
#ifdef SIGPIPE // not on Windows, where the status alone tells
    std::signal(SIGPIPE, SIG_DFL);
    std::raise(SIGPIPE);
#endif
    return 1;
#endif
}

} // namespace arms
