#pragma once
// Starting and waiting for a program in multi-process tests.

#include <gtest/gtest.h>

#include <map>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace testsupport {

// Starts program with args, in this process's environment with overrides
// set; -1 (and a test failure) when it cannot be started.
inline pid_t SpawnWithEnvironment(const std::string& program, std::vector<std::string> args,
                                  const std::map<std::string, std::string>& overrides) {
    std::vector<std::string> envText;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        if (!overrides.count(entry.substr(0, entry.find('='))))
            envText.push_back(entry);
    }
    for (const auto& [key, value] : overrides)
        envText.push_back(key + "=" + value);
    std::vector<char*> envp;
    for (auto& entry : envText)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string path = program;
    std::vector<char*> argv{path.data()};
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), envp.data()), 0);
    return pid;
}

// The exit status of a process that ends by itself (128 + signal when killed).
inline int WaitForExit(pid_t pid) {
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace testsupport
