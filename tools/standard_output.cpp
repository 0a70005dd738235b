#include "tools/standard_output.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace arms {

namespace {

bool stdoutClosed = false;

[[noreturn]] void failed(int error)
{
    if (error == EPIPE)
        throw BrokenPipe{};
#ifdef _WIN32
    // Windows' C library says EINVAL for a pipe whose reader has gone; the
    // system's own code tells (Wine's is "not connected").
    if (error == EINVAL && (_doserrno == ERROR_NO_DATA || _doserrno == ERROR_BROKEN_PIPE ||
                            _doserrno == ERROR_PIPE_NOT_CONNECTED))
        throw BrokenPipe{};
#endif
    throw StdoutError(error);
}

} // namespace

void NoteClosedStdout()
{
#ifndef _WIN32
    stdoutClosed = fcntl(STDOUT_FILENO, F_GETFD) == -1 && errno == EBADF;
#endif
}

StdoutError::StdoutError(int error)
    : std::runtime_error(std::string("cannot write the standard output: ") + std::strerror(error ? error : EIO))
{
}

void PutOut(std::string_view text)
{
    if (stdoutClosed && !text.empty())
        failed(EBADF);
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
