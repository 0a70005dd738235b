/*
 * Turns the command line into either an exit status or a place to draw, and lays out the help
 * text. ReadProgramArguments first has AnswerHelpOrVersion look through the arguments, and reads
 * the placement options only when that answered nothing. The help starts as data in HelpOf;
 * HelpText and HelpList lay it out, with Wrapped breaking the lines. Answers go to stdout, errors
 * to stderr.
 */
#include "frame/core/program_arguments.h"

#include <charconv>
#include <cstdio>
#include <sstream>
#include <string_view>

#include "arms_version.h"

namespace arms {

namespace {

constexpr std::size_t TermColumn = 24;

bool flushed(const Effect& effect)
{
    // stdout may be buffered, so a failed write can stay hidden until the flush; checking it here
    // lets the callers turn it into exit status 1.
    if (std::fflush(stdout) == 0)
        return true;
    std::fprintf(stderr, "%s: cannot write to standard output\n", effect.name);
    return false;
}

// -window-id or --window-id, alone or before "=ID": the option's own part.
std::optional<std::string_view> windowIdOption(std::string_view arg)
{
    // "--window-id=5" gives "--window-id", while "-window-idx" gives nothing because no '='
    // follows the option. The view returned points into arg's characters.
    for (const std::string_view option : {"--window-id", "-window-id"})
        if (arg == option || (arg.starts_with(option) && arg.size() > option.size() && arg[option.size()] == '='))
            return arg.substr(0, option.size());
    return std::nullopt;
}

} // namespace

ProgramHelp HelpOf(const Effect& effect)
{
    const std::string name = effect.name;
    ProgramHelp help;
    help.name = name;
    help.usage = "[-root | -window-id ID] [-h | --help | --version]";
    help.summary = std::string(effect.summary) + ".";
    help.description = {
        "Covers the monitor holding the pointer with a borderless black window and, at every tick of a 1 ms "
        "timer, draws arms of thick coloured segments whose every length, angle, width and colour follows a "
        "phase clock. A double-click, closing the window, SIGTERM or SIGINT ends it.",
        "Inside a screensaver it draws in the window its host lends it (XSCREENSAVER_WINDOW, or -window-id), "
        "at that window's size, following its size changes; the window's title, size and pointer stay the "
        "host's. It ends when the window goes away, on SIGTERM, and on a double-click where the host leaves "
        "the mouse buttons to it. With -root it draws on the desktop's root window instead, as a live "
        "wallpaper.",
        "Arguments other than those below are ignored, as screensaver hosts expect; none of them changes the "
        "picture.",
    };
    help.options = {
        {"-root, --root",
         "Draw on the root window (the desktop's virtual root where it has one). Where XSCREENSAVER_WINDOW "
         "names a window, that window is the root to draw on, as screensaver hosts mean it."},
        {"-window-id ID, --window-id ID",
         "Draw into the X window ID (decimal or 0x hex), as XSCREENSAVER_WINDOW does; it comes before the "
         "variable and -root."},
        {"-h, --help", "Print this help and exit."},
        {"--version", "Print the version and exit."},
    };
    help.environment = {
        {"XSCREENSAVER_WINDOW", "The X window (decimal or 0x hex) a screensaver host lends the program to draw in."},
        {"ARMS_STATS",
         "When 1, print once a second on stderr the ticks and frames a second, the time a frame took to paint "
         "and send (mean and longest), the share of the screen sent a frame, the CPU used and the phase."},
        {"DISPLAY", "The X display to open; without it, the Wayland compositor of WAYLAND_DISPLAY."},
    };
    // These repeat what the code returns: 2 is set in ReadProgramArguments, 0 and 1 also in
    // AnswerHelpOrVersion. A status changed there must be changed here too.
    help.exitStatus = {
        {"0", "Ended by a double-click, a close of the window or the lent window going away; or the help or the "
              "version printed."},
        {"1", "No usable display, a window id that names no window, or a fatal error; one line on stderr says "
              "which."},
        {"2", "A bad argument: -window-id without a window id."},
        {"SIGTERM, SIGINT",
         "The program releases its window and then ends killed by that signal, as a host that sent it expects."},
    };
    return help;
}

std::string HelpList(const std::string& heading, std::span<const HelpItem> items)
{
    std::string out = heading + ":\n";
    const std::string indent(TermColumn, ' ');
    for (const HelpItem& item : items) {
        const std::string term = "  " + item.term;
        // "XSCREENSAVER_WINDOW" is 21 characters with its indent, so it fits and three spaces of
        // padding follow; "-window-id ID, --window-id ID" comes to 31 and gets a line of its own.
        if (term.size() + 2 <= TermColumn)
            out += Wrapped(item.text, term + std::string(TermColumn - term.size(), ' '), indent, HelpWidth);
        else
            out += term + "\n" + Wrapped(item.text, indent, indent, HelpWidth);
    }
    return out;
}

std::string Wrapped(const std::string& text, const std::string& first, const std::string& indent, std::size_t width)
{
    std::istringstream words(text);
    std::string out, line = first, word;
    // While fresh, line holds only its prefix: the next word goes on without a space or a width
    // check, so an overlong word is not preceded by an empty line.
    bool fresh = true;
    while (words >> word) {
        // The 1 is the joining space: at width 79, a line of 75 takes a word of 3 and moves one of
        // 4 to the next line.
        if (!fresh && line.size() + 1 + word.size() > width) {
            out += line + "\n";
            line = indent;
            fresh = true;
        }
        line += (fresh ? "" : " ") + word;
        fresh = false;
    }
    return out + line + "\n";
}

std::string HelpText(const ProgramHelp& help)
{
    // Each block ends in its own newline, so the newline put before the next one makes the blank
    // line between them.
    std::string out = "usage: " + help.name + " " + help.usage + "\n" + Wrapped(help.summary, "", "", HelpWidth);
    for (const std::string& paragraph : help.description)
        out += "\n" + Wrapped(paragraph, "", "", HelpWidth);
    out += "\n" + HelpList("Options", help.options) + "\n" + HelpList("Environment", help.environment) + "\n" +
           HelpList("Exit status", help.exitStatus);
    return out;
}

std::optional<unsigned long> ParseWindowId(const std::string& value)
{
    std::string_view text = value;
    int base = 10;
    if (text.starts_with("0x") || text.starts_with("0X")) {
        // from_chars does not accept the prefix in base 16, so it is cut off: "0x1a" is read as
        // "1a", 26. A bare "0x" leaves nothing and is refused below.
        text.remove_prefix(2);
        base = 16;
    }
    // from_chars takes a sign, an X id has none.
    if (text.empty() || text.front() == '-' || text.front() == '+')
        return std::nullopt;
    unsigned long id = 0;
    // Parsing stops without an error at the first character that is no digit, so "12ab" would pass
    // as 12 if end were not compared with the text's end.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id, base);
    // Resource ids are 32 bits on the wire, and 0 is no window.
    if (error != std::errc() || end != text.data() + text.size() || id == 0 || id > 0xffffffffUL)
        return std::nullopt;
    return id;
}

// Looks for the same three spellings as AnswerHelpOrVersion but prints nothing; a spelling added
// to one must be added to the other.
bool AsksForHelpOrVersion(int argc, const char* const* argv)
{
    for (int k = 1; k < argc; ++k) {
        const std::string_view arg = argv[k];
        if (arg == "-h" || arg == "--help" || arg == "--version")
            return true;
    }
    return false;
}

std::optional<int> AnswerHelpOrVersion(const Effect& effect, int argc, const char* const* argv,
                                       const ProgramHelp& help)
{
    // The first request in argument order wins: "--version --help" prints only the version.
    for (int k = 1; k < argc; ++k) {
        const std::string_view arg = argv[k];
        if (arg == "-h" || arg == "--help") {
            std::fputs(HelpText(help).c_str(), stdout);
            return flushed(effect) ? 0 : 1;
        }
        if (arg == "--version") {
            std::printf("%s %s\n", effect.name, ArmsVersion);
            return flushed(effect) ? 0 : 1;
        }
    }
    return std::nullopt;
}

ProgramRequest ReadProgramArguments(const Effect& effect, int argc, const char* const* argv)
{
    ProgramRequest request;
    // Runs before the loop, so "--window-id --help" prints the help instead of failing on "--help"
    // as an id.
    request.exitStatus = AnswerHelpOrVersion(effect, argc, argv, HelpOf(effect));
    if (request.exitStatus)
        return request;
    // A later window id replaces an earlier one, and root and windowId can both be set; no choice
    // between them is made here.
    for (int k = 1; k < argc; ++k) {
        const std::string_view arg = argv[k];
        if (arg == "-root" || arg == "--root") {
            request.place.root = true;
        } else if (const std::optional<std::string_view> option = windowIdOption(arg)) {
            // The id in the same argument (--window-id=ID) or the next.
            const bool joined = option->size() < arg.size();
            // For "--window-id=0x1f" the option is 11 characters, so the value starts at offset
            // 12. Otherwise ++k takes the next argument, which keeps the loop from reading it as
            // an option; value is null when none follows.
            const char* value = joined ? argv[k] + option->size() + 1 : k + 1 < argc ? argv[++k] : nullptr;
            const std::optional<unsigned long> id = value ? ParseWindowId(value) : std::nullopt;
            if (!id) {
                const std::string given = value ? ", not '" + std::string(value) + "'" : "";
                std::fprintf(stderr, "%s: %.*s takes an X window id (decimal or 0x hex)%s\n", effect.name,
                             static_cast<int>(option->size()), option->data(), given.c_str());
                request.exitStatus = 2;
                return request;
            }
            request.place.windowId = id;
        }
    }
    return request;
}

} // namespace arms
