#pragma once
// The libraries SDL loads to reach a display (libwayland, libdecor, Xlib)
// write notes of their own on stderr while it starts; the program's
// messages are one line each. While a StderrHold lives, what is written to
// descriptor 2 is kept aside instead of reaching the user's terminal.

#include <string>

namespace arms {

class StderrHold {
public:
    StderrHold();
    ~StderrHold(); // descriptor 2 is the user's again
    StderrHold(const StderrHold&) = delete;
    StderrHold& operator=(const StderrHold&) = delete;

    // The last line the libraries wrote so far, without its newline; empty
    // when they wrote none.
    std::string lastLine() const;

private:
    int saved_ = -1; // the user's stderr
    int held_ = -1;  // where descriptor 2 writes meanwhile
};

// The user's stderr, also while a StderrHold lives. Safe in a signal
// handler.
int UserStderr();

} // namespace arms
