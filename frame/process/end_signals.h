#pragma once
// SIGTERM and SIGINT end the program as a close of its window does. The
// handlers only raise a flag; the event cycle looks at it between events.
// Whatever the display server does meanwhile (it may have stopped
// answering), the program has ended two seconds after the first signal.
// Once the window is released the program ends by that signal itself, so
// that the host that sent it sees it killed by it, not an exit status.

namespace arms {

void InstallEndSignals();

// A SIGTERM or SIGINT has arrived since InstallEndSignals.
bool EndRequested();

// The signal that asked the program to end, the last to arrive; 0 when none did.
int RequestedEndSignal();

// Ends the process by the signal, as its default action does, standard
// streams flushed first.
[[noreturn]] void EndBySignal(int signal);

// From now on SIGTERM and SIGINT end the program at once with status 1: for
// the last moments of a failed run (its message box), when no event cycle
// looks at the flag any more.
void EndSignalsFail();

} // namespace arms
