#pragma once
// Waiting, without an event loop, for something another thread or process
// does.

#include <chrono>
#include <functional>
#include <thread>

namespace testsupport {

// Polls until done() holds; false when the bound passed first. The bound only
// guards against a hang: a slow machine waits longer, it does not fail.
inline bool WaitUntil(const std::function<bool()>& done, int boundSeconds = 60) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(boundSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace testsupport
