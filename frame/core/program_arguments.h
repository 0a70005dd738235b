#pragma once
// A deliverable's command line. It takes no options: --help and --version
// are answered on stdout without opening a window, and every other argument
// is ignored, as screensaver hosts that add their own (-root) expect.

#include <optional>

#include "engine/engine.h"

namespace arms {

// The exit status when the arguments asked for help or the version and were
// answered; nothing when the program should run its window.
std::optional<int> AnswerArguments(const Effect& effect, int argc, const char* const* argv);

} // namespace arms
