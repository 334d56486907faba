#pragma once
// Starting a program with some environment variables set, without a test
// framework: the tests and the benchmarks start their programs through it.

#include <map>
#include <spawn.h>
#include <string>
#include <unistd.h> // environ
#include <vector>

namespace testsupport {

// Starts program (searched in PATH when its name holds no '/') with args, in
// this process's environment with overrides set, with the file actions of
// actions when given; -1 when it cannot be started.
inline pid_t StartWithEnvironment(const std::string& program, std::vector<std::string> args,
                                  const std::map<std::string, std::string>& overrides,
                                  const posix_spawn_file_actions_t* actions = nullptr) {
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
    if (posix_spawnp(&pid, path.c_str(), actions, nullptr, argv.data(), envp.data()) != 0)
        return -1;
    return pid;
}

} // namespace testsupport
