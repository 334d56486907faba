/*
 * Counts export calls, hands out requested failures and records checked calls that overlap, in one
 * process-wide object behind one mutex. Enter registers a call and Leave takes it off again, so
 * the two must be paired with the same arguments, as CallScope does.
 */
#include "vendor/sim/CallMonitor.h"

#include "vendor/include/VantorWL.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace vantorsim {

CallMonitor& CallMonitor::Instance() {
    static CallMonitor monitor;
    return monitor;
}

// Requests form a set, so asking twice before the export is called still fails only one call.
bool CallMonitor::FailNext(const std::string& name) {
    const auto* end = std::end(kVantorWLExportNames);
    if (std::find(std::begin(kVantorWLExportNames), end, name) == end) {
        return false;
    }
    std::lock_guard lock(mutex_);
    failNext_.insert(name);
    return true;
}

void CallMonitor::SetDelay(std::int32_t ms) {
    std::lock_guard lock(mutex_);
    delayMs_ = std::clamp(ms, 0, 10000);
}

void CallMonitor::ResetOverlaps() {
    std::lock_guard lock(mutex_);
    overlaps_.clear();
}

std::int32_t CallMonitor::Overlaps(char* text, std::int32_t size) {
    std::lock_guard lock(mutex_);
    if (text && size > 0) {
        std::string all;
        for (const std::string& o : overlaps_) {
            all += o + "\n";
        }
        // One byte is kept for the terminator. A short buffer cuts the text, but the returned
        // number still covers all overlaps.
        const std::size_t n = std::min(all.size(), static_cast<std::size_t>(size) - 1);
        std::memcpy(text, all.data(), n);
        text[n] = '\0';
    }
    return static_cast<std::int32_t>(overlaps_.size());
}

std::int32_t CallMonitor::CallCount(const std::string& name) {
    std::lock_guard lock(mutex_);
    const auto it = counts_.find(name);
    return it == counts_.end() ? 0 : it->second;
}

bool CallMonitor::Enter(const char* name, bool checked) {
    std::int32_t delay = 0;
    bool fail = false;
    {
        std::lock_guard lock(mutex_);
        ++counts_[name];
        // Erasing the request uses it up: the next call of the same export runs normally.
        fail = failNext_.erase(name) > 0;
        if (checked) {
            // The new call is paired with each one still running. With A and B active, C adds
            // "A|C" and "B|C"; a second A beside the first gives "A|A".
            for (const std::string& other : active_) {
                overlaps_.push_back(other + "|" + name);
            }
            active_.insert(name);
            delay = delayMs_;
        }
    }
    // The sleep comes after the call is marked active and the mutex is released, so other threads
    // can enter meanwhile and be seen as overlapping.
    if (delay > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    }
    return fail;
}

void CallMonitor::Leave(const char* name, bool checked) {
    if (!checked) {
        return;
    }
    std::lock_guard lock(mutex_);
    // Erasing by iterator removes one entry. Erasing by name would also drop other running calls
    // of the same export from the multiset.
    const auto it = active_.find(name);
    if (it != active_.end()) {
        active_.erase(it);
    }
}

} // namespace vantorsim
