#include "frame/frame.h"

#include "frame/win32/windows_help.h"

namespace arms {

// On Windows the only arguments are the help's and the version's: a window
// lent by a host is a screensaver's preview (NAME.scr /p).
int RunProgram(const Effect& effect, int argc, char** argv)
{
    if (const std::optional<int> answered = AnswerWindowsHelpOrVersion(effect, argc, argv))
        return *answered;
    return RunWindow(effect);
}

} // namespace arms
