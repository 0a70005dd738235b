#include "frame/core/program_arguments.h"

#include <cstdio>
#include <string_view>

#include "arms_version.h"

namespace arms {

namespace {

void printHelp(const Effect& effect)
{
    std::printf("usage: %s [--help | --version]\n"
                "%s.\n"
                "Runs full screen on the monitor holding the pointer, or in the window named by\n"
                "XSCREENSAVER_WINDOW; a double-click, closing the window, SIGTERM or SIGINT ends it.\n"
                "Other arguments are ignored.\n",
                effect.name, effect.summary);
}

} // namespace

std::optional<int> AnswerArguments(const Effect& effect, int argc, const char* const* argv)
{
    for (int k = 1; k < argc; ++k) {
        const std::string_view arg = argv[k];
        if (arg != "--help" && arg != "--version")
            continue;
        if (arg == "--help")
            printHelp(effect);
        else
            std::printf("%s %s\n", effect.name, ArmsVersion);
        if (std::fflush(stdout) != 0) {
            std::fprintf(stderr, "%s: cannot write to standard output\n", effect.name);
            return 1;
        }
        return 0;
    }
    return std::nullopt;
}

} // namespace arms
