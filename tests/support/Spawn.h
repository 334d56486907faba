#pragma once
// Starting and waiting for a program in multi-process tests.

#include "tests/support/StartProgram.h"

#include <gtest/gtest.h>

#include <map>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace testsupport {

// Starts program with args, in this process's environment with overrides
// set; -1 (and a test failure) when it cannot be started.
inline pid_t SpawnWithEnvironment(const std::string& program, std::vector<std::string> args,
                                  const std::map<std::string, std::string>& overrides) {
    const pid_t pid = StartWithEnvironment(program, std::move(args), overrides);
    EXPECT_GT(pid, 0) << "cannot start " << program;
    return pid;
}

// The exit status of a process that ends by itself (128 + signal when killed).
inline int WaitForExit(pid_t pid) {
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace testsupport
