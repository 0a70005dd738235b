#include "frame/process/end_signals.h"

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace arms {

namespace {

// How long the program may take to let go of its window and display once
// asked to end. A display server that stops answering would otherwise hold
// it for ever in a request that waits for the reply (XSync, a Wayland round
// trip); past this the program ends by the signal all the same, its last
// requests to that server lost.
constexpr unsigned EndingSeconds = 2;

volatile std::sig_atomic_t endSignal = 0;

// The signal's default action, then the status a shell would give a signal
// the process cannot die of. Only calls a signal handler may make.
[[noreturn]] void dieBy(int signal)
{
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);
    _exit(128 + signal);
}

extern "C" void endNow(int) { dieBy(endSignal); }

extern "C" void requestEnd(int signal)
{
    if (endSignal == 0) {
        struct sigaction action {};
        action.sa_handler = endNow;
        sigemptyset(&action.sa_mask);
        sigaction(SIGALRM, &action, nullptr);
        alarm(EndingSeconds);
    }
    endSignal = signal;
}

extern "C" void failNow(int) { _exit(1); }

void handleEndSignals(void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: the signal must cut the timer's sleep short.
    action.sa_flags = 0;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

} // namespace

void InstallEndSignals() { handleEndSignals(requestEnd); }

bool EndRequested() { return endSignal != 0; }

int RequestedEndSignal() { return endSignal; }

void EndBySignal(int signal)
{
    std::fflush(nullptr);
    dieBy(signal);
}

void EndSignalsFail() { handleEndSignals(failNow); }

} // namespace arms
