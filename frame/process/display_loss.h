#pragma once
// The one line that ends the program when its display goes away, however
// that is noticed (Xlib's I/O error, a broken Wayland connection).

#include <string>

namespace arms {

// The line to write; set before anything can notice the loss.
void SetDisplayLossLine(const std::string& line);

// Writes the line to the user's stderr and ends the program at once with
// status 1: no destructor may touch the dead connection again. Safe in a
// signal handler and on any thread.
[[noreturn]] void EndForLostDisplay();

} // namespace arms
