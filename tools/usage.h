#pragma once
// What the arms tool says about itself: each command's usage and what it
// does, each option, the exit statuses. One table, which `arms help` prints
// and the arms(1) manual page is made from, so the two never differ.

#include <span>
#include <string>

#include "frame/core/program_arguments.h"

namespace arms {

struct CommandUsage {
    const char* name;
    const char* arguments; // as the usage line shows them
    const char* summary;   // what the command does, a sentence
};

// Every command of the tool, in the order the usage lists them (help and
// --version last); a build without some of them leaves those out of its own
// usage (ToolUsage).
std::span<const CommandUsage> CommandUsages();
const CommandUsage* FindCommandUsage(const std::string& name);

// The options and operands the commands take, and the exit statuses.
std::span<const HelpItem> OptionUsages();
std::span<const HelpItem> ToolExitStatuses();

// The name the usage and the messages give the tool: arms, and arms.js for
// node.
extern const char* const ToolName;

// One line: what the tool is.
extern const char* const ToolSummary;

// `arms help` of a build whose commands are those of available (by name):
// the usage lines, the commands' summaries, the options and exit statuses.
std::string ToolUsage(std::span<const char* const> available);

// `arms help COMMAND`: its usage line and summary.
std::string CommandHelp(const CommandUsage& command);

} // namespace arms
