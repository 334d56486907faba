// Owner of a file descriptor (internal to platform/).
#pragma once

#include <cerrno>
#include <poll.h>
#include <unistd.h>
#include <utility>

namespace platform::detail {

class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    ~UniqueFd() { Reset(); }
    UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) {
            Reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    void Reset() {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

// Blocks until fd is readable or the wake descriptor is signalled; false when
// woken (the caller's thread is to end) or polling fails.
inline bool WaitReadable(const UniqueFd& fd, const UniqueFd& wake) {
    for (;;) {
        pollfd polls[2] = {{fd.Get(), POLLIN, 0}, {wake.Get(), POLLIN, 0}};
        if (::poll(polls, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (polls[1].revents != 0)
            return false;
        if (polls[0].revents & POLLIN)
            return true;
    }
}

} // namespace platform::detail
