/*
 * Blocks the caller while the hold file contains its name, reading the file anew every 10 ms so
 * that another process can end the wait. WaitWhileHeld works out the path once and Held judges
 * each reading. A missing state path or an unreadable file counts as not held.
 */
#include "vendor/sim/CallHold.h"

#include "vendor/sim/Simulator.h"
#include "vendor/sim/StateStore.h"

#include <chrono>
#include <string>
#include <thread>

namespace vantorsim {

namespace {

bool Held(const std::string& path, const char* name) {
    std::string error;
    const auto text = ReadFile(path, error);
    if (!text) {
        return false;
    }
    std::string held = *text;
    // Trailing line ends and spaces are dropped so that a file written as a text line still
    // matches. The rest must equal the name exactly.
    while (!held.empty() && (held.back() == '\n' || held.back() == ' ')) {
        held.pop_back();
    }
    return held == name;
}

} // namespace

void WaitWhileHeld(const char* name) {
    std::string error;
    const auto state = StatePath(error);
    if (!state) {
        return;
    }
    const std::string path = HoldPath(*state);
    if (!Held(path, name)) {
        return;
    }
    SimLog("hold: %s waits", name);
    // The steady clock keeps the limit independent of changes to the system time.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(kHoldLimitSeconds);
    while (Held(path, name)) {
        if (std::chrono::steady_clock::now() >= end) {
            SimLog("hold: %s held too long, goes on", name);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    SimLog("hold: %s goes on", name);
}

} // namespace vantorsim
