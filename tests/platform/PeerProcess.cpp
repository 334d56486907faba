/*
 * Starts the peer program with its standard output on a pipe and turns the bytes into lines,
 * keeping any surplus for the next read. The destructor kills and reaps the child, so no peer
 * outlives its object.
 */
#include "PeerProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

PeerProcess::PeerProcess(const std::vector<std::string>& arguments) {
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return;
    std::vector<char*> argv;
    std::string program = PLATFORM_PEER;
    argv.push_back(program.data());
    // argv holds pointers into these copies, so they must stay unchanged until execv.
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(pipeEnds[1], 1);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    output_ = pipeEnds[0];
}

PeerProcess::~PeerProcess() {
    Kill();
    if (output_ >= 0)
        ::close(output_);
}

std::optional<std::string> PeerProcess::ReadLine(std::chrono::milliseconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (;;) {
        if (const auto end = pending_.find('\n'); end != std::string::npos) {
            std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (output_ < 0 || left.count() <= 0)
            return std::nullopt;
        pollfd poll{output_, POLLIN, 0};
        // A timeout or an interrupted wait loops back, where the deadline decides.
        if (::poll(&poll, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char buffer[256];
        const ssize_t n = ::read(output_, buffer, sizeof(buffer));
        if (n <= 0)
            return std::nullopt;
        pending_.append(buffer, static_cast<std::size_t>(n));
    }
}

bool PeerProcess::Silent(std::chrono::milliseconds bound) {
    return !ReadLine(bound);
}

// The guard matters after a failed fork: kill with -1 would signal every process it may. Resetting
// the id makes a second call harmless.
void PeerProcess::Kill() {
    if (pid_ <= 0)
        return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
}
