#pragma once
// Bookkeeping around every export: call counts, requested failures, an
// artificial call length, and the overlap checker that records any two
// checked calls running at the same time (the program's library lock should
// keep them apart).

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace vantorsim {

class CallMonitor {
public:
    static CallMonitor& Instance();

    // False for a name that is not an export of the library.
    bool FailNext(const std::string& name);
    void SetDelay(std::int32_t ms);
    void ResetOverlaps();
    // Number of overlaps; "first|second" lines into text (size bytes, ended).
    std::int32_t Overlaps(char* text, std::int32_t size);
    std::int32_t CallCount(const std::string& name);

    // Marks the start and end of a call; Enter answers whether the call
    // must fail because a failure was requested for it.
    bool Enter(const char* name, bool checked);
    void Leave(const char* name, bool checked);

private:
    std::mutex mutex_;
    std::set<std::string> failNext_;
    std::map<std::string, std::int32_t> counts_;
    std::multiset<std::string> active_;
    std::vector<std::string> overlaps_;
    std::int32_t delayMs_ = 0;
};

// One export call: Enter on construction, Leave on destruction.
class CallScope {
public:
    CallScope(const char* name, bool checked) : name_(name), checked_(checked) {
        fail_ = CallMonitor::Instance().Enter(name, checked);
    }
    ~CallScope() { CallMonitor::Instance().Leave(name_, checked_); }
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;
    bool FailRequested() const { return fail_; }

private:
    const char* name_;
    bool checked_;
    bool fail_ = false;
};

} // namespace vantorsim
