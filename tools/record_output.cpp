#include "tools/record_output.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "tools/options.h"
#include "tools/output_file.h"
#include "tools/signal_cleanup.h"

extern char** environ;

namespace arms {

namespace {

[[noreturn]] void cannotWrite(const std::string& path, const std::string& reason)
{
    throw OutputError(path, reason);
}

bool endsWith(std::string_view s, std::string_view ending)
{
    return s.size() >= ending.size() && s.substr(s.size() - ending.size()) == ending;
}

// ---- Y4M, written here ----------------------------------------------------

class Y4mClip : public ClipOutput {
public:
    Y4mClip(const std::string& path, int width, int height, int fps)
        : file_(path), planes_(static_cast<std::size_t>(width) * height * 3)
    {
        // 4:4:4 keeps every pixel's colour; the frame rate is whole frames a second.
        if (std::fprintf(file_.stream(), "YUV4MPEG2 W%d H%d F%d:1 Ip A1:1 C444\n", width, height, fps) < 0)
            file_.fail(errno);
    }

    void frame(const Raster& picture) override
    {
        const std::size_t area = planes_.size() / 3;
        std::size_t k = 0;
        for (int y = 0; y < picture.height(); ++y) {
            const Pixel* row = picture.row(y);
            for (int x = 0; x < picture.width(); ++x, ++k) {
                const YCbCr c = ToYCbCr(row[x]);
                planes_[k] = c.y;
                planes_[area + k] = c.cb;
                planes_[2 * area + k] = c.cr;
            }
        }
        std::FILE* f = file_.stream();
        if (std::fputs("FRAME\n", f) < 0 || std::fwrite(planes_.data(), 1, planes_.size(), f) != planes_.size())
            file_.fail(errno);
    }

    void finish() override { file_.commit(); }

private:
    OutputFile file_;
    std::vector<std::uint8_t> planes_;
};

// ---- Lossless video through ffmpeg ----------------------------------------

struct Encoding {
    std::string_view ending;
    std::vector<const char*> codec; // ffmpeg's output options
};

const std::vector<Encoding>& encodings()
{
    static const std::vector<Encoding> all = {
        {".mkv", {"-c:v", "ffv1", "-f", "matroska"}},
        {".avi", {"-c:v", "ffv1", "-f", "avi"}},
        {".mp4", {"-c:v", "libx264rgb", "-qp", "0", "-f", "mp4"}},
    };
    return all;
}

// The system's own search path, for an environment without PATH, as the
// shell and execvp take it.
std::string defaultSearchPath()
{
    std::string path(confstr(_CS_PATH, nullptr, 0), '\0');
    if (path.empty())
        return "/bin:/usr/bin";
    confstr(_CS_PATH, path.data(), path.size());
    path.pop_back(); // confstr's count holds the terminating nul
    return path;
}

// The ffmpeg program on PATH, or "" when there is none.
std::string findFfmpeg()
{
    const char* path = std::getenv("PATH");
    const std::string searched = path ? path : defaultSearchPath();
    std::string_view dirs = searched;
    while (!dirs.empty()) {
        const std::size_t colon = dirs.find(':');
        const std::string_view dir = dirs.substr(0, colon);
        dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
        const std::string candidate = std::string(dir.empty() ? "." : dir) + "/ffmpeg";
        struct stat st {};
        if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return "";
}

std::string describeStatus(int status)
{
    if (WIFEXITED(status))
        return "ffmpeg failed with exit status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return std::string("ffmpeg was stopped by signal ") + std::to_string(WTERMSIG(status));
    return "ffmpeg failed";
}

} // namespace

std::string SummariseFfmpeg(const std::string& messages, int status)
{
    // The system's own words for the cause, where ffmpeg quotes them: the
    // one that comes first is what went wrong, the rest its echoes.
    std::size_t first = std::string::npos;
    std::string cause;
    for (int e = 1; e < 200; ++e) {
        const std::string words = std::strerror(e);
        if (words.rfind("Unknown error", 0) == 0)
            continue;
        const std::size_t at = messages.find(words);
        if (at < first) {
            first = at;
            cause = words;
        }
    }
    if (cause.empty()) {
        // Otherwise ffmpeg's last line, which says why it gave up.
        const std::size_t end = messages.find_last_not_of(" \t\r\n");
        if (end != std::string::npos) {
            const std::size_t start = messages.find_last_of("\r\n", end);
            cause = messages.substr(start == std::string::npos ? 0 : start + 1,
                                    end + 1 - (start == std::string::npos ? 0 : start + 1));
        }
    }
    return cause.empty() ? describeStatus(status) : "ffmpeg: " + cause;
}

namespace {

class FfmpegClip : public ClipOutput {
public:
    FfmpegClip(const std::string& path, const std::string& ffmpeg, const Encoding& encoding, int width,
               int height, int fps)
        : file_(path), rgb_(static_cast<std::size_t>(width) * height * 3)
    {
        // What ffmpeg says goes to a file of its own, read when it fails,
        // so that its lines never reach the terminal.
        messages_ = memfd_create("ffmpeg-messages", MFD_CLOEXEC);
        if (messages_ < 0)
            cannotWrite(path, std::string("cannot keep ffmpeg's messages: ") + std::strerror(errno));
        try {
            spawn(ffmpeg, encoding, width, height, fps);
        } catch (...) {
            close(messages_);
            throw;
        }
    }

    ~FfmpegClip() override
    {
        if (pid_ > 0) {
            if (pipe_ >= 0)
                close(pipe_);
            kill(pid_, SIGTERM);
            reap();
        }
        if (messages_ >= 0)
            close(messages_);
    }

    void frame(const Raster& picture) override
    {
        std::size_t k = 0;
        for (int y = 0; y < picture.height(); ++y) {
            const Pixel* row = picture.row(y);
            for (int x = 0; x < picture.width(); ++x) {
                rgb_[k++] = static_cast<std::uint8_t>(row[x] >> 16);
                rgb_[k++] = static_cast<std::uint8_t>(row[x] >> 8);
                rgb_[k++] = static_cast<std::uint8_t>(row[x]);
            }
        }
        const std::uint8_t* data = rgb_.data();
        std::size_t left = rgb_.size();
        while (left > 0) {
            const ssize_t n = write(pipe_, data, left);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                failed(errno == EPIPE ? trouble(reap()) : std::strerror(errno));
            data += n;
            left -= static_cast<std::size_t>(n);
        }
    }

    void finish() override
    {
        close(pipe_);
        pipe_ = -1;
        const int status = reap();
        // At its level "error" ffmpeg says nothing unless something failed,
        // and a write that fails as it closes the file still ends it with 0.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || lseek(messages_, 0, SEEK_END) > 0)
            failed(trouble(status));
        file_.commit();
    }

private:
    void spawn(const std::string& ffmpeg, const Encoding& encoding, int width, int height, int fps)
    {
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        const std::string rate = std::to_string(fps);
        std::vector<const char*> argv = {ffmpeg.c_str(), "-hide_banner", "-loglevel", "error", "-y",
                                         "-f", "rawvideo", "-pix_fmt", "rgb24", "-s", size.c_str(),
                                         "-r", rate.c_str(), "-i", "pipe:0"};
        argv.insert(argv.end(), encoding.codec.begin(), encoding.codec.end());
        // "file:" keeps ffmpeg from reading a protocol into a name with a
        // colon; a socket has no name to open and is handed over open.
        constexpr int HandedOver = 3;
        const std::string target = file_.writtenPath().empty() ? "pipe:" + std::to_string(HandedOver)
                                                               : "file:" + file_.writtenPath();
        argv.push_back(target.c_str());
        argv.push_back(nullptr);

        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0)
            cannotWrite(file_.path(), std::string("cannot make a pipe to ffmpeg: ") + std::strerror(errno));

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
        posix_spawn_file_actions_adddup2(&actions, messages_, 1);
        posix_spawn_file_actions_adddup2(&actions, messages_, 2);
        if (file_.writtenPath().empty())
            posix_spawn_file_actions_adddup2(&actions, file_.descriptor(), HandedOver);
        // This process ignores SIGPIPE to see a stopped ffmpeg as EPIPE; the
        // child must not inherit that.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        // Started and watched with the ending signals held, which ffmpeg
        // must not inherit held.
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
        const CleanupSignalsHeld held;
        const int err = posix_spawn(&pid_, ffmpeg.c_str(), &actions, &attributes,
                                    const_cast<char* const*>(argv.data()), environ);
        if (err == 0)
            watch_ = WatchChild(pid_);
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[0]);
        if (err != 0) {
            pid_ = 0;
            close(fds[1]);
            cannotWrite(file_.path(), "cannot start " + ffmpeg + ": " + std::strerror(err));
        }
        pipe_ = fds[1];
    }

    int reap()
    {
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        ForgetChild(watch_);
        watch_ = -1;
        pid_ = 0;
        return status;
    }

    // What went wrong in ffmpeg, in one line.
    std::string trouble(int status)
    {
        std::string text;
        char buffer[4096];
        if (lseek(messages_, 0, SEEK_SET) == 0) {
            ssize_t n = 0;
            while ((n = read(messages_, buffer, sizeof buffer)) > 0)
                text.append(buffer, static_cast<std::size_t>(n));
        }
        return SummariseFfmpeg(text, status);
    }

    [[noreturn]] void failed(const std::string& reason)
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            reap();
        }
        cannotWrite(file_.path(), reason);
    }

    OutputFile file_;
    std::vector<std::uint8_t> rgb_;
    int messages_ = -1;
    pid_t pid_ = 0;
    int watch_ = -1; // pid_'s, for the signals that end the tool
    int pipe_ = -1;
};

} // namespace

YCbCr ToYCbCr(Pixel rgb)
{
    const double r = static_cast<double>((rgb >> 16) & 0xffu);
    const double g = static_cast<double>((rgb >> 8) & 0xffu);
    const double b = static_cast<double>(rgb & 0xffu);
    const auto level = [](double v) { return static_cast<std::uint8_t>(std::lround(v)); };
    return {level(16 + (65.481 * r + 128.553 * g + 24.966 * b) / 255),
            level(128 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255),
            level(128 + (112.0 * r - 93.786 * g - 18.214 * b) / 255)};
}

std::unique_ptr<ClipOutput> OpenClip(const std::string& path, int width, int height, int fps)
{
    if (endsWith(path, ".y4m"))
        return std::make_unique<Y4mClip>(path, width, height, fps);
    for (const Encoding& encoding : encodings()) {
        if (!endsWith(path, encoding.ending))
            continue;
        const std::string ffmpeg = findFfmpeg();
        if (ffmpeg.empty())
            cannotWrite(path, "ffmpeg is not installed (a .y4m clip needs no ffmpeg)");
        return std::make_unique<FfmpegClip>(path, ffmpeg, encoding, width, height, fps);
    }
    throw UsageError("--out: a clip's name ends in .mkv, .avi, .mp4 or .y4m, not '" + path + "'");
}

} // namespace arms
