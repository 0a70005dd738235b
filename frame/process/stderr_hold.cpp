#include "frame/process/stderr_hold.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace arms {

namespace {

volatile int userStderr = STDERR_FILENO;

} // namespace

StderrHold::StderrHold()
{
    // A file in memory rather than a pipe: a library that writes a lot never
    // blocks on it.
    held_ = memfd_create("held stderr", MFD_CLOEXEC);
    if (held_ < 0)
        return; // the notes then reach the terminal, nothing worse
    if (held_ <= STDERR_FILENO) { // there was no stderr to hold
        close(held_);
        held_ = -1;
        return;
    }
    std::fflush(stderr);
    saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (saved_ < 0 || dup2(held_, STDERR_FILENO) < 0) {
        if (saved_ >= 0)
            close(saved_);
        saved_ = -1;
        return;
    }
    userStderr = saved_;
}

StderrHold::~StderrHold()
{
    if (saved_ >= 0) {
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        userStderr = STDERR_FILENO;
        close(saved_);
    }
    if (held_ >= 0)
        close(held_);
}

std::string StderrHold::lastLine() const
{
    if (held_ < 0 || saved_ < 0)
        return {};
    std::fflush(stderr);
    const off_t size = lseek(held_, 0, SEEK_END);
    // The last line is in the tail; a note is never longer than this.
    constexpr off_t Tail = 1024;
    const off_t from = size > Tail ? size - Tail : 0;
    std::string text(static_cast<std::size_t>(size - from), '\0');
    const ssize_t got = pread(held_, text.data(), text.size(), from);
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    const std::size_t start = text.find_last_of('\n');
    return start == std::string::npos ? text : text.substr(start + 1);
}

int UserStderr() { return userStderr; }

} // namespace arms
