#pragma once
// The tool's standard output, every write checked. A reader that has gone
// (a broken pipe) ends the run quietly, whether SIGPIPE is ignored or not;
// any other failure, a full device say, is a StdoutError.

#include <stdexcept>
#include <string_view>

namespace arms {

struct StdoutError : std::runtime_error {
    explicit StdoutError(int error);
};

// The reader of the standard output has gone.
struct BrokenPipe {};

// To be called before OpenStandardStreams puts the null device in the place
// of a closed standard output: what is written then fails as it would have
// on the closed descriptor ("Bad file descriptor"), rather than vanishing.
void NoteClosedStdout();

// Appends to the standard output; throws StdoutError or BrokenPipe.
void PutOut(std::string_view text);

// Sends on what is buffered (printf's and std::cout's too); throws like PutOut.
void FlushOut();

// Ends the run as a broken pipe ends it when SIGPIPE is not ignored: by that
// signal (status 141), or with status 1 where the signal is blocked; under
// node, which has no signal to end by, with status 141.
int EndAtBrokenPipe();

} // namespace arms
