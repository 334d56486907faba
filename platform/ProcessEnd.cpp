#include "platform/ProcessEnd.h"

#include "platform/WinSync.h"

#include <atomic>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

// Left to the end of the process on purpose: a thread left running may
// still ask for them while the static objects are destroyed.
struct EndState {
    std::mutex mutex;
    std::vector<std::function<void()>> steps;
    std::atomic<bool> ending{false};
    std::atomic<int> status{0};
    HANDLE endingEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
};

EndState& State() {
    static auto* const state = new EndState;
    return *state;
}

} // namespace

void BeginProcessEnd(int status) {
    EndState& state = State();
    bool expected = false;
    if (state.ending.compare_exchange_strong(expected, true)) {
        state.status = status;
        SetEvent(state.endingEvent);
    }
}

bool ProcessEnding() {
    return State().ending;
}

HANDLE ProcessEndingEvent() {
    return State().endingEvent;
}

void AtEndProcessNow(std::function<void()> step) {
    EndState& state = State();
    const std::lock_guard<std::mutex> guard(state.mutex);
    state.steps.push_back(std::move(step));
}

void EndProcessNow() {
    EndState& state = State();
    std::vector<std::function<void()>> steps;
    {
        const std::lock_guard<std::mutex> guard(state.mutex);
        steps.swap(state.steps);
    }
    for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
        try {
            (*step)();
        } catch (...) {
            // The process ends all the same; the other steps still run.
        }
    }
    ::_exit(state.status);
}

} // namespace platform
