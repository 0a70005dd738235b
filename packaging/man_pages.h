#pragma once
// The manual pages, made of what --help and `arms help` print (ProgramHelp,
// the usage table), so that neither can say what the other does not.

#include <string>
#include <vector>

#include "frame/core/program_arguments.h"

namespace arms {

// NAME(6) of a deliverable; others: the names of the other deliverables,
// for SEE ALSO. date: YYYY-MM-DD, the release's.
std::string ProgramManPage(const ProgramHelp& help, const std::vector<std::string>& others, const std::string& date);

// arms(1); programs: the deliverables, for SEE ALSO.
std::string ToolManPage(const std::vector<std::string>& programs, const std::string& date);

} // namespace arms
