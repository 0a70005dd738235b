// arms: the headless tool. Lists the effects, traces their canvas operations,
// renders, measures and records them, with no display. The ports build it
// trace-only (ARMS_TRACE_ONLY): arms.exe on Windows and arms.js for node,
// from the engine and effects built for the browser, list and trace alone.
//
// tools/ builds on the drawing core, the engine, the effects and the frame's
// standard streams (frame/process/), with libpng, Cairo and CLI11; never on
// a window system.
// Every command drives its effect through the one runner, animation.h.

#include <algorithm>
#include <climits>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "arms_version.h"
#include "effects/effects.h"
#ifndef __EMSCRIPTEN__
#include "frame/process/standard_streams.h"
#endif
#include "tools/options.h"
#include "tools/standard_output.h"
#include "tools/trace.h"
// Pictures, clips and measurements stay on Linux.
#ifndef ARMS_TRACE_ONLY
#include "tools/bench.h"
#include "tools/gallery.h"
#include "tools/record.h"
#include "tools/render.h"
#endif

namespace {

using namespace arms;

// The name usage lines and messages give the tool.
#ifdef __EMSCRIPTEN__
constexpr const char* ToolName = "arms.js";
#else
constexpr const char* ToolName = "arms";
#endif

// Where long has 32 bits (Windows, the browser), as far as it goes.
constexpr long MaxTicks = std::min<long long>(1'000'000'000'000LL, LONG_MAX);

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
    const long ticks = r.options.number("ticks", 0, MaxTicks, 1);
    // The ticks skipped and traced, added up, still fit in a long.
    const long skip = r.options.number("skip", 0, MaxTicks - ticks, 0);
    PrintTrace(*r.effect, size.width, size.height, ticks, skip);
    return 0;
}

#ifndef ARMS_TRACE_ONLY
int render(const Request& r)
{
    const Size size = r.options.size();
    const long ticks = r.options.number("ticks", 0, MaxTicks);
    const long skip = r.options.number("skip", 0, MaxTicks, 0);
    const std::string out = r.options.text("out");
    Render(*r.effect, size.width, size.height, skip, ticks, out);
    return 0;
}

int bench(const Request& r) { return Bench(*r.effect, r.options); }

int record(const Request& r) { return Record(*r.effect, r.options); }
#endif

struct Command {
    const char* name;
    const char* arguments; // as the usage shows them
    bool takesEffect;
    std::vector<std::string> options;
    int (*run)(const Request&);
};

const Command Commands[] = {
    {"list", "", false, {}, list},
#ifndef ARMS_TRACE_ONLY
    {"gallery", "--out DIR [--size WxH]", false, {"out", "size"}, gallery},
    {"record", "EFFECT --size WxH --seconds S [--fps F] --out FILE", true, {"size", "seconds", "fps", "out"}, record},
#endif
    {"trace", "EFFECT --size WxH [--ticks N] [--skip K]", true, {"size", "ticks", "skip"}, trace},
#ifndef ARMS_TRACE_ONLY
    {"render", "EFFECT --size WxH --ticks N [--skip K] --out FILE.png", true, {"size", "ticks", "skip", "out"},
     render},
    {"bench", "EFFECT --size WxH [--ticks N] [--skip K] [--present-every P] [--raster native|cairo]", true,
     {"size", "ticks", "skip", "present-every", "raster"}, bench},
#endif
};

std::string usageOf(const Command& c)
{
    return std::string(ToolName) + " " + c.name + (*c.arguments ? " " : "") + c.arguments + "\n";
}

void printUsage()
{
    const char* lead = "usage: ";
    for (const Command& c : Commands) {
        std::printf("%s%s", lead, usageOf(c).c_str());
        lead = "       ";
    }
    std::printf("%s%s help [COMMAND]\n%s%s --version\n", lead, ToolName, lead, ToolName);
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
        std::printf("usage: %s", usageOf(commandNamed(args[1])).c_str());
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
        std::printf("arms %s\n", ArmsVersion);
        return 0;
    }
    const Command& command = commandNamed(args[0]);
    const Options options({args.begin() + 1, args.end()}, command.options, command.takesEffect);
    if (options.helpWanted()) {
        std::printf("usage: %s", usageOf(command).c_str());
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
#ifndef __EMSCRIPTEN__ // under node the module's descriptors 0, 1 and 2 are always its streams
    if (!OpenStandardStreams())
        return 1;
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
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", ToolName, e.what());
        return 2;
    }
}
