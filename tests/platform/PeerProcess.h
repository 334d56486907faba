// Runs platform_peer as a child process and reads its report lines.
#pragma once

#include <chrono>
#include <csignal>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

class PeerProcess {
public:
    explicit PeerProcess(const std::vector<std::string>& arguments);
    ~PeerProcess();
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    // The next report line; nothing when none came within the bound (a
    // failure bound only: a healthy peer answers at once).
    std::optional<std::string> ReadLine(std::chrono::milliseconds bound = std::chrono::seconds(60));
    // True when no line arrives within the bound.
    bool Silent(std::chrono::milliseconds bound);
    // Kills the peer with SIGKILL and reaps it.
    void Kill();

private:
    pid_t pid_ = -1;
    int output_ = -1;
    std::string pending_;
};
