#include "frame/process/end_signals.h"

#include <csignal>
#include <unistd.h>

namespace arms {

namespace {

volatile std::sig_atomic_t endRequested = 0;

extern "C" void requestEnd(int) { endRequested = 1; }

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

bool EndRequested() { return endRequested != 0; }

void EndSignalsFail() { handleEndSignals(failNow); }

} // namespace arms
