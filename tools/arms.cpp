// arms: the headless tool. Lists the effects, traces their canvas operations,
// renders, measures and records them, with no display. The ports build it
// with fewer commands (ARMS_TRACE_ONLY): on Windows it lists and traces; for
// node (arms.js), from the engine and effects built for the browser, it
// lists, traces and measures.
//
// tools/ builds on the drawing core, the engine, the effects and the frame's
// standard streams (frame/process/), with libpng, Cairo and CLI11; never on
// a window system.
// Every command drives its effect through the one runner, animation.h.

#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <vector>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "arms_version.h"
#include "effects/effects.h"
#include "frame/process/standard_streams.h"
#include "tools/animation.h"
#include "tools/options.h"
#include "tools/standard_output.h"
#include "tools/trace.h"
#include "tools/usage.h"
// Pictures, clips and the screensaver list stay on Linux; the browser's
// build measures too.
#if !defined(ARMS_TRACE_ONLY) || defined(__EMSCRIPTEN__)
#define ARMS_BENCH
#include "tools/bench.h"
#endif
#ifndef ARMS_TRACE_ONLY
#include "tools/gallery.h"
#include "tools/record.h"
#include "tools/render.h"
#include "tools/signal_cleanup.h"
#include "tools/xscreensaver.h"
#endif

namespace {

using namespace arms;

// What a command is handed: the effect it names, if it takes one, and its options.
struct Request {
    const Effect* effect;
    const Options& options;
};

int list(const Request&)
{
    for (const Effect* e : effects::Catalogue())
        PutOut(std::string(e->name) + "\n");
    return 0;
}

#ifndef ARMS_TRACE_ONLY
int gallery(const Request& r) { return Gallery(r.options); }
#endif

int trace(const Request& r)
{
    const Size size = r.options.size();
    const TickCount ticks = r.options.number("ticks", 0, MaxTicks, 1);
    const TickCount skip = r.options.number("skip", 0, MaxTicks, 0);
    PrintTrace(*r.effect, size.width, size.height, ticks, skip, ToolName);
    return 0;
}

#ifndef ARMS_TRACE_ONLY
int render(const Request& r)
{
    const Size size = r.options.size();
    const TickCount ticks = r.options.number("ticks", 0, MaxTicks);
    const TickCount skip = r.options.number("skip", 0, MaxTicks, 0);
    const std::string out = r.options.text("out");
    Render(*r.effect, size.width, size.height, skip, ticks, out);
    return 0;
}
#endif

#ifdef ARMS_BENCH
int bench(const Request& r)
{
    try {
        return Bench(*r.effect, r.options);
    } catch (const std::bad_alloc&) {
        // Every picture it measures on is of the size asked for.
        const Size size = r.options.size();
        throw NoMemoryForPicture(size.width, size.height);
    }
}
#endif

#ifndef ARMS_TRACE_ONLY
int record(const Request& r) { return Record(*r.effect, r.options); }

int xscreensaver(const Request& r) { return XScreenSaver(r.options); }
#endif

// What each command runs; what it says of itself is in usage.h.
struct Command {
    const char* name;
    bool takesEffect;
    std::vector<std::string> options;
    std::vector<std::string> flags; // the options among them that take no value
    int (*run)(const Request&);
};

const Command Commands[] = {
    {"list", false, {}, {}, list},
#ifndef ARMS_TRACE_ONLY
    {"gallery", false, {"out", "size"}, {}, gallery},
    {"record", true, {"size", "seconds", "fps", "out"}, {}, record},
#endif
    {"trace", true, {"size", "ticks", "skip"}, {}, trace},
#ifndef ARMS_TRACE_ONLY
    {"render", true, {"size", "ticks", "skip", "out"}, {}, render},
#endif
#if defined(ARMS_BENCH) && defined(__EMSCRIPTEN__) // no painting thread in the browser's build
    {"bench", true, {"size", "ticks", "skip", "present-every", "raster"}, {}, bench},
#elif defined(ARMS_BENCH)
    {"bench", true, {"size", "ticks", "skip", "present-every", "raster", "paced"}, {"paced"}, bench},
#endif
#ifndef ARMS_TRACE_ONLY
    {"xscreensaver", false, {"remove", "defaults"}, {"remove"}, xscreensaver},
#endif
};

const CommandUsage& usageOf(const char* name)
{
    const CommandUsage* usage = FindCommandUsage(name);
    if (!usage)
        throw std::logic_error(std::string("no usage for the command ") + name);
    return *usage;
}

void printUsage()
{
    std::vector<const char*> available;
    for (const Command& c : Commands)
        available.push_back(c.name);
    available.push_back("help");
    available.push_back("--version");
    PutOut(ToolUsage(available));
}

const Command& commandNamed(const std::string& name)
{
    for (const Command& c : Commands)
        if (name == c.name)
            return c;
    throw UsageError("unknown command '" + name + "' ('" + ToolName + " help' lists them)");
}

int help(const std::vector<std::string>& args)
{
    if (args.size() > 2)
        throw UsageError("unexpected argument '" + args[2] + "'");
    if (args.size() == 2)
        PutOut(CommandHelp(usageOf(commandNamed(args[1]).name)));
    else
        printUsage();
    return 0;
}

int run(const std::vector<std::string>& args)
{
    if (args.empty())
        throw UsageError(std::string("missing command ('") + ToolName + " help' lists them)");
    if (args[0] == "help" || args[0] == "--help" || args[0] == "-h")
        return help(args);
    if (args[0] == "--version") {
        PutOut(std::string("arms ") + ArmsVersion + "\n");
        return 0;
    }
    const Command& command = commandNamed(args[0]);
    const Options options({args.begin() + 1, args.end()}, command.options, command.takesEffect, command.flags);
    if (options.helpWanted()) {
        PutOut(CommandHelp(usageOf(command.name)));
        return 0;
    }
    const Effect* effect = nullptr;
    if (command.takesEffect) {
        effect = effects::Find(options.effectName());
        if (!effect)
            throw UsageError("unknown effect '" + options.effectName() + "' ('" + ToolName + " list' shows them)");
    }
    return command.run({effect, options});
}

} // namespace

int main(int argc, char** argv)
{
    NoteClosedStdout();
    if (!OpenStandardStreams())
        return 1;
#ifndef ARMS_TRACE_ONLY
    InstallSignalCleanup();
#endif
#ifdef _WIN32
    // The trace byte for byte: no \r before each \n.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    try {
        const int status = run({argv + 1, argv + argc});
        FlushOut();
        return status;
    } catch (const BrokenPipe&) {
        return EndAtBrokenPipe();
    } catch (const StdoutError& e) {
        std::fprintf(stderr, "%s: %s\n", ToolName, e.what());
        return 1;
    } catch (const FatalError& e) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s: %s\n", ToolName, e.what());
        return 1;
    } catch (const NoMemoryForPicture& e) {
        std::fprintf(stderr, "%s: %s\n", ToolName, e.what());
        return 1;
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "%s: not enough memory\n", ToolName);
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", ToolName, e.what());
        return 2;
    }
}
