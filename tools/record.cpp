#include "tools/record.h"

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/animation.h"
#include "tools/progress.h"
#include "tools/record_output.h"

namespace arms {

namespace {

constexpr double MaxSeconds = 24 * 60 * 60;

double parseSeconds(const Options& options)
{
    const std::string text = options.text("seconds");
    bool digit = false;
    int points = 0;
    for (char c : text) {
        digit = digit || (c >= '0' && c <= '9');
        points += c == '.';
        if (!(c == '.' || (c >= '0' && c <= '9')) || points > 1)
            throw UsageError("--seconds takes a number of seconds such as 2.5, not '" + text + "'");
    }
    if (!digit)
        throw UsageError("--seconds takes a number of seconds such as 2.5, not '" + text + "'");
    const double seconds = std::strtod(text.c_str(), nullptr);
    if (seconds > MaxSeconds)
        throw UsageError("--seconds must be at most " + std::to_string(static_cast<long>(MaxSeconds)) + ", not " +
                         text);
    return seconds;
}

} // namespace

long TicksBeforeFrame(long k, int fps) { return (2 * k * TicksPerSecond + fps) / (2L * fps); }

long FramesOfClip(double seconds, int fps) { return std::lround(seconds * fps); }

int Record(const Effect& effect, const Options& options)
{
    const Size size = options.size();
    const double seconds = parseSeconds(options);
    const int fps = static_cast<int>(options.number("fps", 1, TicksPerSecond, 30));
    const std::string out = options.text("out");
    const long frames = FramesOfClip(seconds, fps);
    if (frames < 1)
        throw UsageError("--seconds " + options.text("seconds") + " holds no frame at " + std::to_string(fps) +
                         " frames a second");

    // A stopped ffmpeg shows as a failed write, not as the end of this
    // program. A signal that ends the recording stops ffmpeg and takes the
    // clip away (signal_cleanup.h).
    std::signal(SIGPIPE, SIG_IGN);
    Animation animation(effect, size.width, size.height);
    std::unique_ptr<ClipOutput> clip = OpenClip(out, size.width, size.height, fps);
    Progress progress("recording " + out, "frame", frames);
    // Dropping the clip stops ffmpeg and removes the partial file.
    const auto abandon = [&](long framesDone) {
        progress.end(framesDone);
        clip.reset();
    };
    for (long k = 0; k <= frames; ++k) {
        try {
            if (k == frames) {
                clip->finish();
                break;
            }
            animation.runUntil(TicksBeforeFrame(k, fps));
            clip->frame(animation.picture());
        } catch (const FatalError& e) {
            abandon(k);
            std::fprintf(stderr, "arms: %s (tick %lld); %s not written\n", e.what(), animation.ticksRun() + 1,
                         out.c_str());
            return 1;
        } catch (...) {
            abandon(k);
            throw;
        }
        progress.done(k + 1);
    }
    progress.end(frames);
    return 0;
}

} // namespace arms
