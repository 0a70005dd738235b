#include "tools/usage.h"

#include <algorithm>
#include <vector>

namespace arms {

namespace {

const CommandUsage Commands[] = {
    {"list", "", "Print the effects, one a line."},
    {"gallery", "--out DIR [--size WxH]",
     "Render every effect at its gallery moment into DIR/EFFECT.png, and a contact sheet of them all into "
     "DIR/gallery.png; one line a picture on stdout, its arms render options."},
    {"record", "EFFECT --size WxH --seconds S [--fps F] --out FILE",
     "Record the animation as its window shows it, a thousand ticks a second, into a clip: .mkv or .avi "
     "(FFV1) and .mp4 (lossless H.264) through ffmpeg, .y4m as it is."},
    {"trace", "EFFECT --size WxH [--ticks N] [--skip K]",
     "Print every canvas operation of the ticks, one a line, in the order issued: tick T, clear, retain, "
     "width W, dot X Y C, lineto X Y C and line X1 Y1 X2 Y2 C."},
    {"render", "EFFECT --size WxH --ticks N [--skip K] --out FILE.png",
     "Write the picture the window shows after the ticks as a PNG."},
#ifdef __EMSCRIPTEN__ // no Cairo and no painting thread in the browser's build
    {"bench", "EFFECT --size WxH [--ticks N] [--skip K] [--present-every P] [--raster native]",
#else
    {"bench", "EFFECT --size WxH [--ticks N] [--skip K] [--present-every P] [--raster native|cairo] [--paced]",
#endif
     "Measure the CPU time a tick takes on the window's canvas (native) or drawn through Cairo, against the "
     "limit of the formulas alone and writing each changed pixel once; key = value lines."},
    {"xscreensaver", "[--remove] [--defaults FILE]",
     "Add the ten programs to xscreensaver's list in ~/.xscreensaver, or take them out with --remove; the "
     "file is made from xscreensaver's defaults when there is none, a copy of the old one is kept as "
     "~/.xscreensaver.bak, and nothing else in it changes. Running it again changes nothing."},
    {"help", "[COMMAND]", "Print this usage, or that of COMMAND."},
    {"--version", "", "Print the version."},
};

const HelpItem Options[] = {
    {"EFFECT", "One of the effects arms list prints (the programs' names)."},
    {"--size WxH", "The surface in pixels, width by height, each 1 to 16384."},
    {"--ticks N", "Run N ticks after activation (trace: 1 unless given; bench: 2000)."},
    {"--skip K",
     "First skip K ticks, which cost only their phase advances: the scene is left as K ticks leave it."},
    {"--out FILE", "The file (or, for gallery, the folder) to write; written beside it and renamed into place."},
    {"--seconds S", "The clip's length in seconds (a thousand ticks each)."},
    {"--fps F", "Frames a second of the clip, 30 unless given."},
    {"--present-every P", "Present the canvas every P ticks, as the window does at its refresh rate."},
    {"--raster native|cairo", "The canvas measured: the window's own (native) or Cairo's."},
#ifndef __EMSCRIPTEN__
    {"--paced",
     "Tick on the window's 1 ms deadlines and hand a frame every P ticks' time to its painting thread, into a "
     "raster in shared memory that nothing copies, as the window does; the line then ends with each thread's CPU "
     "a tick."},
#endif
    {"--remove", "Take the programs out of xscreensaver's list instead."},
    {"--defaults FILE",
     "The xscreensaver defaults a new ~/.xscreensaver is made from (/etc/X11/app-defaults/XScreenSaver)."},
    {"--help", "After a command: print its usage."},
};

const HelpItem ExitStatuses[] = {
    {"0", "Done."},
    {"1", "A fatal error of an effect (overflow, invalid-setting, range: its name on a line of its own), or "
          "standard output that could not be written."},
    {"2", "Bad arguments, or a file that cannot be read or written: one line on stderr, and no output file "
          "left."},
};

std::string usageLine(const CommandUsage& c)
{
    return std::string(ToolName) + " " + c.name + (*c.arguments ? " " : "") + c.arguments;
}

} // namespace

#ifdef __EMSCRIPTEN__
const char* const ToolName = "arms.js";
#else
const char* const ToolName = "arms";
#endif

const char* const ToolSummary =
    "Runs the effects of the ten animations without a display: lists, traces, renders, measures and records "
    "them, and adds the programs to xscreensaver's list.";

std::span<const CommandUsage> CommandUsages() { return Commands; }

const CommandUsage* FindCommandUsage(const std::string& name)
{
    for (const CommandUsage& c : Commands)
        if (name == c.name)
            return &c;
    return nullptr;
}

std::span<const HelpItem> OptionUsages() { return Options; }

std::span<const HelpItem> ToolExitStatuses() { return ExitStatuses; }

std::string ToolUsage(std::span<const char* const> available)
{
    const auto offered = [&](const CommandUsage& c) {
        return std::any_of(available.begin(), available.end(), [&](const char* name) { return name == std::string(c.name); });
    };
    std::string out;
    const char* lead = "usage: ";
    for (const CommandUsage& c : Commands)
        if (offered(c)) {
            out += lead + usageLine(c) + "\n";
            lead = "       ";
        }
    std::vector<HelpItem> commands;
    for (const CommandUsage& c : Commands)
        if (offered(c))
            commands.push_back({c.name, c.summary});
    out += "\n" + Wrapped(ToolSummary, "", "", HelpWidth) + "\n" + HelpList("Commands", commands);
    return out + "\n" + HelpList("Options", Options) + "\n" + HelpList("Exit status", ExitStatuses);
}

std::string CommandHelp(const CommandUsage& command)
{
    return "usage: " + usageLine(command) + "\n" + Wrapped(command.summary, "", "", HelpWidth);
}

} // namespace arms
