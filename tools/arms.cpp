// arms: the headless tool. Lists the effects, traces their canvas operations
// and renders them to images, with no display.

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "effects/effects.h"
#include "canvas/raster_canvas.h"
#include "tools/bench.h"
#include "tools/gallery.h"
#include "tools/options.h"
#include "tools/png_writer.h"
#include "tools/record.h"
#include "tools/trace.h"

namespace {

using namespace arms;

constexpr long MaxTicks = 1'000'000'000'000L;

const char* const Usage =
    "usage: arms list\n"
    "       arms gallery --out DIR [--size WxH]\n"
    "       arms record EFFECT --size WxH --seconds S [--fps F] --out FILE\n"
    "       arms trace EFFECT --size WxH [--ticks N] [--skip K]\n"
    "       arms render EFFECT --size WxH --ticks N [--skip K] --out FILE.png\n"
    "       arms bench EFFECT --size WxH [--ticks N] [--skip K] [--present-every P] [--raster native|cairo]\n";

bool wantsHelp(const std::vector<std::string>& args)
{
    return !args.empty() && (args[0] == "help" || args[0] == "--help" || args[0] == "-h");
}

const Effect& effectNamed(const std::string& name)
{
    if (const Effect* e = effects::Find(name))
        return *e;
    throw UsageError("unknown effect '" + name + "' (arms list shows them)");
}

int list()
{
    for (const Effect* e : effects::Catalogue())
        std::printf("%s\n", e->name);
    return 0;
}

int trace(const Effect& effect, const Options& options)
{
    const Size size = options.size();
    const long ticks = options.number("ticks", 0, MaxTicks, 1);
    const long skip = options.number("skip", 0, MaxTicks, 0);
    return PrintTrace(effect, size.width, size.height, ticks, skip, "arms");
}

int render(const Effect& effect, const Options& options)
{
    const Size size = options.size();
    const long ticks = options.number("ticks", 0, MaxTicks);
    const long skip = options.number("skip", 0, MaxTicks, 0);
    const std::string out = options.text("out");

    RasterCanvas canvas(size.width, size.height);
    SceneState scene;
    InitialiseScene(effect, scene, canvas.SurfaceWidth(), canvas.SurfaceHeight());
    try {
        for (long t = 0; t < skip + ticks; ++t)
            ArmTick(effect, scene, canvas);
    } catch (const FatalError& e) {
        std::fprintf(stderr, "arms: %s\n", e.what());
        return 1;
    }
    WritePng(canvas.picture(), out);
    return 0;
}

int bench(const Effect& effect, const Options& options)
{
    try {
        return Bench(effect, options);
    } catch (const FatalError& e) {
        std::fprintf(stderr, "arms: %s\n", e.what());
        return 1;
    }
}

int run(const std::vector<std::string>& args)
{
    if (args.empty())
        throw UsageError("missing command ('arms help' lists them)");
    const std::string& command = args[0];
    if (command == "list") {
        if (args.size() > 1)
            throw UsageError("unexpected argument '" + args[1] + "'");
        return list();
    }
    if (command == "gallery")
        return Gallery(Options(std::vector<std::string>(args.begin() + 1, args.end()), {"out", "size"}));
    if (command != "trace" && command != "render" && command != "bench" && command != "record")
        throw UsageError("unknown command '" + command + "'");
    if (args.size() < 2)
        throw UsageError("missing effect name");
    const Effect& effect = effectNamed(args[1]);
    const std::vector<std::string> rest(args.begin() + 2, args.end());
    if (command == "trace")
        return trace(effect, Options(rest, {"size", "ticks", "skip"}));
    if (command == "record")
        return Record(effect, Options(rest, {"size", "seconds", "fps", "out"}));
    if (command == "bench")
        return bench(effect, Options(rest, {"size", "ticks", "skip", "present-every", "raster"}));
    return render(effect, Options(rest, {"size", "ticks", "skip", "out"}));
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (wantsHelp(args)) {
        std::fputs(Usage, stdout);
        return 0;
    }
    try {
        return run(args);
    } catch (const UsageError& e) {
        std::fprintf(stderr, "arms: %s\n", e.what());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "arms: %s\n", e.what());
        return 2;
    }
}
