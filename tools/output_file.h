#pragma once
// A file the tool writes: a picture, a clip. A reader of the path never sees
// half of it, and whatever the path names keeps its kind:
// - a regular file, or a name not there yet, is written beside it under a
//   name of this run's own and renamed over it by commit(); dropped
//   uncommitted, the file made beside it is removed again;
// - a device, a FIFO or a socket is written straight through and never
//   replaced; a regular file that may not be written (write-protected) is
//   refused as a copy onto it would be;
// - a symbolic link is followed: its target is written (replaced when it is
//   a regular file) and the link stays as it is.
// A signal that ends the tool meanwhile removes the file made beside the
// target (signal_cleanup.h).

#include <cstdio>
#include <stdexcept>
#include <string>

namespace arms {

// "cannot write PATH: REASON", the one line a failed output prints.
struct OutputError : std::runtime_error {
    OutputError(const std::string& path, const std::string& reason);
};

class OutputFile {
public:
    // Opens the output for `path`; throws OutputError naming the reason.
    explicit OutputFile(const std::string& path);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // The path as given, for messages.
    const std::string& path() const { return path_; }
    // Where the bytes go: the file made beside the target or the node itself.
    // Empty for a socket, which has no path another program could open.
    const std::string& writtenPath() const { return written_; }
    // The open descriptor onto writtenPath() (or the socket).
    int descriptor() const { return fd_; }
    // A stdio stream on descriptor(), made on first use, owned here.
    std::FILE* stream();

    // Completes the output: flushes and closes, then puts a file made beside
    // the target in its place, its data on the disk first. Throws OutputError (and removes that file)
    // when any of it fails.
    void commit();

    // Throws OutputError for this output with the reason errno gives.
    [[noreturn]] void fail(int error) const;

private:
    void closeAll(bool keep);

    std::string path_;
    std::string target_;  // the path with every symbolic link followed
    std::string written_;
    bool beside_ = false; // written_ is a file of its own, to be renamed over target_
    int watch_ = -1;      // its watch for the signals that end the tool
    int fd_ = -1;
    std::FILE* stream_ = nullptr;
};

} // namespace arms
