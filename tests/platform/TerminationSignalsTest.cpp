// Signals that would end the program by their default action: SIGPIPE is
// ignored, so a write to a pipe whose reader has gone is an error where it
// is made; programs started from here get its default back.
#include "platform/TerminationSignals.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class BrokenPipeDeathTest : public testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(BrokenPipeDeathTest, AWriteToAPipeWithoutReaderFailsWhereItIsMade) {
    EXPECT_EXIT(
        {
            platform::IgnoreBrokenPipes();
            int fds[2];
            if (::pipe(fds) != 0)
                std::_Exit(2);
            ::close(fds[0]);
            const ssize_t written = ::write(fds[1], "x", 1);
            std::_Exit(written < 0 && errno == EPIPE ? 0 : 3);
        },
        testing::ExitedWithCode(0), "");
}

// The status of a shell that sends itself SIGPIPE: a shell cannot undo a
// signal that was ignored when it started.
int ShellSendingItselfSigpipe() {
    char sh[] = "sh";
    char c[] = "-c";
    char script[] = "kill -PIPE $$; exit 0";
    char* argv[] = {sh, c, script, nullptr};
    pid_t child = 0;
    if (platform::SpawnWithDefaultPipeSignal(&child, "sh", argv, true) != 0)
        return -1;
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return status;
}

TEST_F(BrokenPipeDeathTest, AChildStartsWithTheSignalAtItsDefault) {
    EXPECT_EXIT(
        {
            platform::IgnoreBrokenPipes();
            const int status = ShellSendingItselfSigpipe();
            std::_Exit(WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE ? 0 : 4);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
