#pragma once
// `arms xscreensaver`: the programs in xscreensaver's list of display modes,
// the `programs:` entry of ~/.xscreensaver, or out of it again. Everything
// else in the file stays as it was, byte for byte.

#include <string>
#include <vector>

#include "tools/options.h"

namespace arms {

// The text of a ~/.xscreensaver with an entry for each of programs that it
// does not list yet (in any form: disabled, with a path, a visual or a name
// of its own), appended to the end of the list so that no index into it
// (`selected:`) moves. A file without a `programs:` entry gets one, made of
// defaultPrograms (the list as xscreensaver's defaults have it) and them.
std::string WithPrograms(const std::string& file, const std::vector<std::string>& programs,
                         const std::string& defaultPrograms);

// The text without any entry of programs; `selected:` kept on the mode it
// named (-1 when that was one of them).
std::string WithoutPrograms(const std::string& file, const std::vector<std::string>& programs);

// A ~/.xscreensaver made of xscreensaver's defaults (an app-defaults file):
// each of its settings, `*name: value` written as `name: value`.
std::string PreferencesFromDefaults(const std::string& appDefaults);

// The `programs:` entry of the defaults, as ~/.xscreensaver writes it;
// empty when there is none.
std::string DefaultPrograms(const std::string& appDefaults);

// The command: options --remove and --defaults FILE.
int XScreenSaver(const Options& options);

} // namespace arms
