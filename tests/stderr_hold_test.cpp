// What the display libraries write on stderr while the window opens is kept
// off the user's stderr; the program's own lines still reach it.

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "frame/process/stderr_hold.h"

namespace arms {
namespace {

// Descriptor 2 is a pipe for the length of a test: what reached "the user".
class UserStderrFixture : public testing::Test {
protected:
    void SetUp() override
    {
        std::fflush(stderr);
        original_ = dup(STDERR_FILENO);
        ASSERT_GE(original_, 0);
        ASSERT_EQ(pipe(pipe_), 0);
        ASSERT_EQ(dup2(pipe_[1], STDERR_FILENO), STDERR_FILENO);
    }

    void TearDown() override
    {
        std::fflush(stderr);
        dup2(original_, STDERR_FILENO);
        close(original_);
        close(pipe_[0]);
        close(pipe_[1]);
    }

    std::string reachedUser()
    {
        std::fflush(stderr);
        close(pipe_[1]);
        dup2(original_, STDERR_FILENO);
        pipe_[1] = -1;
        std::string text;
        char buffer[256];
        ssize_t got = 0;
        while ((got = read(pipe_[0], buffer, sizeof buffer)) > 0)
            text.append(buffer, static_cast<std::size_t>(got));
        return text;
    }

    static void say(int fd, const std::string& text)
    {
        ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }

    int original_ = -1;
    int pipe_[2] = {-1, -1};
};

TEST_F(UserStderrFixture, LibraryNotesAreHeldAndTheProgramsLinesGetThrough)
{
    {
        StderrHold hold;
        EXPECT_EQ(hold.lastLine(), "");
        say(STDERR_FILENO, "Couldn't open plugin directory: No such file or directory\n");
        std::fprintf(stderr, "error: XDG_RUNTIME_DIR is invalid or not set in the environment.\n");
        EXPECT_EQ(hold.lastLine(), "error: XDG_RUNTIME_DIR is invalid or not set in the environment.");
        EXPECT_NE(UserStderr(), STDERR_FILENO);
        say(UserStderr(), "program: lost the connection\n");
    }
    EXPECT_EQ(UserStderr(), STDERR_FILENO);
    say(STDERR_FILENO, "program: after\n");
    EXPECT_EQ(reachedUser(), "program: lost the connection\nprogram: after\n");
}

TEST_F(UserStderrFixture, TheLastLineIsTheLastOfManyAndAnUnfinishedOneCounts)
{
    StderrHold hold;
    for (int i = 0; i < 5000; ++i)
        say(STDERR_FILENO, "note " + std::to_string(i) + "\n");
    EXPECT_EQ(hold.lastLine(), "note 4999");
    say(STDERR_FILENO, "a note without its newline");
    EXPECT_EQ(hold.lastLine(), "a note without its newline");
}

TEST_F(UserStderrFixture, WithoutStderrNothingIsHeldAndNoneIsMadeUp)
{
    close(STDERR_FILENO);
    {
        StderrHold hold;
        EXPECT_EQ(UserStderr(), STDERR_FILENO);
        EXPECT_EQ(hold.lastLine(), "");
    }
    // Still closed: the hold's own file did not stay behind as stderr.
    EXPECT_EQ(fcntl(STDERR_FILENO, F_GETFD), -1);
    EXPECT_EQ(reachedUser(), "");
}

} // namespace
} // namespace arms
