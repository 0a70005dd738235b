#include "frame/process/end_signals.h"

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace arms {

namespace {

volatile std::sig_atomic_t endSignal = 0;

extern "C" void requestEnd(int signal) { endSignal = signal; }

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
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);
    _exit(128 + signal); // a signal the process cannot die of: its shell's status for it
}

void EndSignalsFail() { handleEndSignals(failNow); }

} // namespace arms
