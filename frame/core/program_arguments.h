#pragma once
// A deliverable's command line: where its window is to draw (-root,
// --window-id), and --help and --version, answered on stdout without opening
// a window. Every other argument is ignored, as screensaver hosts that add
// their own expect. The help is data (ProgramHelp), so that --help and the
// manual page say the same.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace arms {

// Where the window draws, as the command line asks.
struct WindowPlace {
    bool root = false;                     // -root: on the root window (the virtual root where there is one)
    std::optional<unsigned long> windowId; // --window-id ID: into that X window
};

// The argument screensaver hosts start a display mode with: on the root
// window, which a host makes its own window through XSCREENSAVER_WINDOW.
constexpr const char* HostRootArgument = "--root";

// A term and what it means: an option, a variable, an exit status.
struct HelpItem {
    std::string term;
    std::string text;
};

// All that --help says about a deliverable, and its manual page with it.
struct ProgramHelp {
    std::string name;
    std::string usage;                    // the arguments after the name
    std::string summary;                  // the effect's own words, a sentence
    std::vector<std::string> description; // paragraphs
    std::vector<HelpItem> options;
    std::vector<HelpItem> environment;
    std::vector<HelpItem> exitStatus;
};

ProgramHelp HelpOf(const Effect& effect);

// The help as --help prints it: headed lists, lines within 80 columns.
std::string HelpText(const ProgramHelp& help);

// The widest a line of help is.
constexpr std::size_t HelpWidth = 79;

// A headed list of items as help prints it: each term, and its text in a
// column beside it (under it, for a long term).
std::string HelpList(const std::string& heading, std::span<const HelpItem> items);

// text in lines of at most width columns (longer only for a longer word), the
// first after first, the others after indent; each line ends in a newline.
std::string Wrapped(const std::string& text, const std::string& first, const std::string& indent, std::size_t width);

// What the arguments ask for: an exit status when they were answered (help,
// version) or wrong (2, with one line on stderr); else where to draw.
struct ProgramRequest {
    std::optional<int> exitStatus;
    WindowPlace place;
};

ProgramRequest ReadProgramArguments(const Effect& effect, int argc, const char* const* argv);

// Whether the arguments ask for the help (-h, --help) or the version.
bool AsksForHelpOrVersion(int argc, const char* const* argv);

// The help or the version printed on stdout when the arguments ask for one:
// the exit status then (1 when stdout cannot be written); else nothing.
std::optional<int> AnswerHelpOrVersion(const Effect& effect, int argc, const char* const* argv,
                                       const ProgramHelp& help);

// An X window id as hosts and tools write it, decimal or 0x-hex; nothing when
// the text is not one (0 is no window; ids are 32 bits).
std::optional<unsigned long> ParseWindowId(const std::string& text);

} // namespace arms
