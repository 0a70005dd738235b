#pragma once
// SIGTERM and SIGINT end the program as a close of its window does. The
// handlers only raise a flag; the event cycle looks at it between events.

namespace arms {

void InstallEndSignals();

// A SIGTERM or SIGINT has arrived since InstallEndSignals.
bool EndRequested();

// From now on SIGTERM and SIGINT end the program at once with status 1: for
// the last moments of a failed run (its message box), when no event cycle
// looks at the flag any more.
void EndSignalsFail();

} // namespace arms
