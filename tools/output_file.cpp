#include "tools/output_file.h"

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
        std::string name = target_ + ".XXXXXX.partial";
        fd_ = mkostemps(name.data(), 8, O_CLOEXEC);
        if (fd_ >= 0) {
            written_ = name;
            beside_ = true;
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
    if (beside_ && !keep)
        unlink(written_.c_str());
    beside_ = beside_ && keep;
}

void OutputFile::commit()
{
    int err = 0;
    if (stream_) {
        errno = 0;
        if (std::fflush(stream_) != 0 || std::ferror(stream_))
            err = errno ? errno : EIO;
        if (std::fclose(stream_) != 0 && err == 0)
            err = errno;
    } else if (fd_ >= 0 && close(fd_) != 0) {
        err = errno;
    }
    stream_ = nullptr;
    fd_ = -1;
    if (err == 0 && beside_ && std::rename(written_.c_str(), target_.c_str()) != 0)
        err = errno;
    if (err != 0) {
        closeAll(false);
        fail(err);
    }
    beside_ = false;
}

void OutputFile::fail(int error) const { throw OutputError(path_, std::strerror(error)); }

} // namespace arms
