#pragma once
// What NAME.exe --help and NAME.scr --help say on Windows: the program, its
// screensaver's arguments and how each ends.

#include <optional>

#include "engine/engine.h"
#include "frame/core/program_arguments.h"

namespace arms {

ProgramHelp WindowsHelpOf(const Effect& effect);

// --help (-h) or --version answered on stdout, which for a program started
// from a console window without a redirection is that console's; the exit
// status then, else nothing.
std::optional<int> AnswerWindowsHelpOrVersion(const Effect& effect, int argc, const char* const* argv);

} // namespace arms
