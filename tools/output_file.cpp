#include "tools/output_file.h"

#include "tools/signal_cleanup.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace arms {

namespace {

// The kernel's own limit on links followed in one lookup.
constexpr int MaxLinks = 40;

// `path` with the symbolic links of its last part followed until it names
// something else or nothing yet (a link may point at a file still to be
// made); the folders on the way are the kernel's to follow.
std::string followLinks(std::string path, const std::string& given)
{
    for (int k = 0; k < MaxLinks; ++k) {
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        std::vector<char> target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
        const ssize_t n = readlink(path.c_str(), target.data(), target.size());
        if (n < 0)
            throw OutputError(given, std::strerror(errno));
        if (static_cast<std::size_t>(n) == target.size()) // grew since lstat: look again
            continue;
        const std::string link(target.data(), static_cast<std::size_t>(n));
        const std::size_t slash = path.rfind('/');
        path = link.front() == '/' || slash == std::string::npos ? link : path.substr(0, slash + 1) + link;
    }
    throw OutputError(given, std::strerror(ELOOP));
}

// The name of the file written beside `target`: `target.XXXXXX.partial`, the
// target's own name cut short where the whole would be longer than its
// folder takes.
std::string besideName(const std::string& target)
{
    static constexpr char Tail[] = ".XXXXXX.partial";
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    const long limit = pathconf(folder.c_str(), _PC_NAME_MAX);
    const std::size_t longest = limit > 0 ? static_cast<std::size_t>(limit) : 255;
    std::size_t kept = target.size() - start;
    if (kept + sizeof Tail - 1 > longest)
        kept = longest > sizeof Tail - 1 ? longest - (sizeof Tail - 1) : 0;
    return target.substr(0, start + kept) + Tail;
}

mode_t currentUmask()
{
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

int connectTo(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        const int err = errno;
        close(fd);
        errno = err;
        return -1;
    }
    return fd;
}

} // namespace

OutputError::OutputError(const std::string& path, const std::string& reason)
    : std::runtime_error("cannot write " + path + ": " + reason)
{
}

OutputFile::OutputFile(const std::string& path) : path_(path)
{
    // What the path names in the end, through every link: the kernel's own
    // lookup, which also knows the links of /proc/self/fd that name a pipe.
    struct stat st {};
    const bool exists = stat(path_.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode))
        fail(EISDIR);
    // Renaming over a file needs only its folder's leave, but a file the
    // user may not write is not to be replaced, as a copy onto it is not.
    if (exists && S_ISREG(st.st_mode) && faccessat(AT_FDCWD, path_.c_str(), W_OK, AT_EACCESS) != 0)
        fail(errno);
    if (exists && S_ISSOCK(st.st_mode)) {
        fd_ = connectTo(path_);
    } else if (exists && !S_ISREG(st.st_mode)) {
        written_ = path_;
        fd_ = open(path_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    } else {
        // Only a file to be replaced needs the link's target by name, to be
        // made beside it. A name of this run's own: mkstemp's letters, made
        // with O_EXCL.
        target_ = followLinks(path_, path_);
        std::string name = besideName(target_);
        const CleanupSignalsHeld held;
        fd_ = mkostemps(name.data(), 8, O_CLOEXEC);
        if (fd_ >= 0) {
            written_ = name;
            beside_ = true;
            watch_ = WatchFile(written_.c_str());
            // What the file would have had, made or replaced in place.
            const mode_t mode = exists ? (st.st_mode & 07777) : (0666 & ~currentUmask());
            if (fchmod(fd_, mode) != 0) {
                const int err = errno;
                closeAll(false);
                fail(err);
            }
        }
    }
    if (fd_ < 0)
        fail(errno);
}

OutputFile::~OutputFile() { closeAll(false); }

std::FILE* OutputFile::stream()
{
    if (!stream_) {
        stream_ = fdopen(fd_, "wb");
        if (!stream_)
            fail(errno);
    }
    return stream_;
}

void OutputFile::closeAll(bool keep)
{
    if (stream_)
        std::fclose(stream_);
    else if (fd_ >= 0)
        close(fd_);
    stream_ = nullptr;
    fd_ = -1;
    if (beside_ && !keep) {
        unlink(written_.c_str());
        ForgetFile(watch_);
        watch_ = -1;
    }
    beside_ = beside_ && keep;
}

void OutputFile::commit()
{
    int err = 0;
    if (stream_) {
        errno = 0;
        if (std::fflush(stream_) != 0 || std::ferror(stream_))
            err = errno ? errno : EIO;
    }
    // A file renamed over its target holds the data before the name: a
    // crash after the rename never leaves an empty file under it.
    if (err == 0 && beside_ && fsync(fd_) != 0 && errno != EINVAL) // EINVAL: a file system without it
        err = errno;
    if (stream_) {
        if (std::fclose(stream_) != 0 && err == 0)
            err = errno;
    } else if (fd_ >= 0 && close(fd_) != 0 && err == 0) {
        err = errno;
    }
    stream_ = nullptr;
    fd_ = -1;
    if (err == 0 && beside_) {
        const CleanupSignalsHeld held;
        if (std::rename(written_.c_str(), target_.c_str()) != 0) {
            err = errno;
        } else {
            ForgetFile(watch_);
            watch_ = -1;
            beside_ = false;
        }
    }
    if (err != 0) {
        closeAll(false);
        fail(err);
    }
}

void OutputFile::fail(int error) const { throw OutputError(path_, std::strerror(error)); }

} // namespace arms
