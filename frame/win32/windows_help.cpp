/*
 * Builds the help text a Windows program prints about itself and answers a command line that asks
 * for help or the version. The text joins fixed sentences with the effect's name and summary. For
 * such a request the parent's console is attached first and the answer given after; otherwise the
 * caller gets nothing back and no console is touched.
 */
#include "frame/win32/windows_help.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace arms {

namespace {

// A program of the graphical subsystem has no standard output of its own:
// started from a console with nothing redirected, it writes to that console.
void writeToParentConsole()
{
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    // A handle of a known type means that output already leads somewhere, such as a file, a pipe
    // or a console, and is left alone. A null, invalid or unrecognised one goes on to the console
    // below.
    if (out != nullptr && out != INVALID_HANDLE_VALUE && GetFileType(out) != FILE_TYPE_UNKNOWN)
        return;
    // Fails when the parent has no console, as after a start from the desktop; the streams then
    // stay as they were.
    if (!AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    // Attaching alone does not connect C streams set up earlier, so both are opened again on the
    // console's output.
    std::freopen("CONOUT$", "w", stdout);
    std::freopen("CONOUT$", "w", stderr);
}

} // namespace

ProgramHelp WindowsHelpOf(const Effect& effect)
{
    const std::string name = effect.name;
    ProgramHelp help;
    help.name = name + ".exe";
    help.usage = "[-h | --help | --version]\n       " + name + ".scr [/s | /p HWND | /c]";
    // The full stop is added here, so the effect's summary has to come without one.
    help.summary = std::string(effect.summary) + ".";
    help.description = {
        name + ".exe covers the monitor holding the mouse pointer with a borderless black window, without a "
               "task-bar button, and, at every tick of a 1 ms timer, draws arms of thick coloured segments whose "
               "every length, angle, width and colour follows a phase clock. A double-click or Alt+F4 ends it; "
               "the pointer hides after 3 seconds at rest.",
        name + ".scr is the same animation as a screensaver, which Windows starts with one of the arguments "
               "below. Installed in the system folder (the installer puts it there), it is in the Screen Saver "
               "list; its preview and the Test button run it.",
        "Arguments of " + name + ".exe other than those below are ignored; none of them changes the picture.",
    };
    help.options = {
        {"/s", name + ".scr: full screen on every monitor, each with an animation of its own, until a key, a "
                      "click, a turn of the mouse wheel or a clear move of the mouse."},
        {"/p HWND", name + ".scr: draw in the window HWND (decimal), the Screen Saver settings' preview, until "
                           "that window goes."},
        {"/c", name + ".scr, also without arguments: the settings, of which there are none (a message box)."},
        {"-h, --help", "Print this help and exit."},
        {"--version", "Print the version and exit."},
    };
    help.environment = {
        {"ARMS_STATS",
         "When 1, print once a second on stderr the ticks and frames a second, the time a frame took to paint "
         "and send (mean and longest), the share of the screen sent a frame, the CPU used and the phase."},
    };
    // Plain text, tied to no constant: a changed exit status has to be changed here too.
    help.exitStatus = {
        {"0", "Ended by a double-click or a close of the window, by the user's return to a screensaver, by the "
              "preview's window going; or the help or the version printed."},
        {"1", "A fatal error, said on stderr and in a message box titled with the program's name."},
        {"2", "A screensaver argument it does not know, or /p without the number of an open window."},
    };
    return help;
}

std::optional<int> AnswerWindowsHelpOrVersion(const Effect& effect, int argc, const char* const* argv)
{
    if (!AsksForHelpOrVersion(argc, argv))
        return std::nullopt;
    writeToParentConsole();
    return AnswerHelpOrVersion(effect, argc, argv, WindowsHelpOf(effect));
}

} // namespace arms
