// arms.js: the arms tool's trace and bench under node, from the same engine
// and effects built for the browser, so that its trace can be set beside
// the native tool's line for line and its figures beside `arms bench`'s.
//   node arms.js trace EFFECT --size WxH [--ticks N] [--skip K]
//   node arms.js bench EFFECT --size WxH [--ticks N] [--skip K] [--present-every P] [--raster native]

#include <cstdio>
#include <string>
#include <vector>

#include "effects/effects.h"
#include "tools/bench.h"
#include "tools/options.h"
#include "tools/standard_output.h"
#include "tools/trace.h"

namespace {

using namespace arms;

const char* const Usage =
    "usage: arms.js trace EFFECT --size WxH [--ticks N] [--skip K]\n"
    "       arms.js bench EFFECT --size WxH [--ticks N] [--skip K] [--present-every P] [--raster native]\n";

int trace(const Effect& effect, const Options& options)
{
    const Size size = options.size();
    const TickCount ticks = options.number("ticks", 0, MaxTicks, 1);
    const TickCount skip = options.number("skip", 0, MaxTicks, 0);
    PrintTrace(effect, size.width, size.height, ticks, skip, "arms.js");
    return 0;
}

int run(const std::vector<std::string>& args)
{
    const char* const seeUsage = " ('arms.js --help' shows the usage)";
    if (args.empty())
        throw UsageError(std::string("missing command") + seeUsage);
    const bool tracing = args[0] == "trace";
    if (!tracing && args[0] != "bench")
        throw UsageError("unknown command '" + args[0] + "'" + seeUsage);
    const std::vector<std::string> names =
        tracing ? std::vector<std::string>{"size", "ticks", "skip"}
                : std::vector<std::string>{"size", "ticks", "skip", "present-every", "raster"};
    const Options options({args.begin() + 1, args.end()}, names, true);
    if (options.helpWanted()) {
        std::fputs(Usage, stdout);
        return 0;
    }
    const Effect* effect = effects::Find(options.effectName());
    if (!effect)
        throw UsageError("unknown effect '" + options.effectName() + "'");
    return tracing ? trace(*effect, options) : Bench(*effect, options);
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(Usage, stdout);
        return 0;
    }
    try {
        const int status = run(args);
        FlushOut();
        return status;
    } catch (const BrokenPipe&) {
        // Node has no signal to end by: the status a shell gives SIGPIPE.
        return 141;
    } catch (const StdoutError& e) {
        std::fprintf(stderr, "arms.js: %s\n", e.what());
        return 1;
    } catch (const FatalError& e) {
        std::fflush(stdout);
        std::fprintf(stderr, "arms.js: %s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "arms.js: %s\n", e.what());
        return 2;
    }
}
