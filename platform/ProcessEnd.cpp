#include "platform/ProcessEnd.h"

#include "platform/WinSync.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <thread>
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
    int status = 0; // under mutex
    HANDLE endingEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    // Held by the first caller of EndProcessNow until the process is gone.
    std::mutex ender;
    std::once_flag bounded;
    // Set when exit() begins: the static objects that last words may use
    // (a log file) are being destroyed from then on.
    std::atomic<bool> exiting{false};
};

EndState& State() {
    static auto* const state = new EndState;
    return *state;
}

} // namespace

void BeginProcessEnd(int status) {
    EndState& state = State();
    {
        const std::lock_guard<std::mutex> guard(state.mutex);
        if (state.ending)
            return;
        state.status = status;
        state.ending = true;
    }
    SetEvent(state.endingEvent);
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
    // A second caller (the bound's thread and a bounded stop running out
    // together) must not end the process while the first one's steps still
    // remove a socket or finish a rewrite.
    state.ender.lock();
    std::vector<std::function<void()>> steps;
    int status = 0;
    {
        const std::lock_guard<std::mutex> guard(state.mutex);
        steps.swap(state.steps);
        status = state.status;
    }
    for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
        try {
            (*step)();
        } catch (...) {
            // The process ends all the same; the other steps still run.
        }
    }
    ::_exit(status);
}

void BoundProcessEnd(std::chrono::milliseconds grace, std::function<void()> lastWords) {
    EndState& state = State();
    std::call_once(state.bounded, [&state, grace, &lastWords] {
        std::atexit([] { State().exiting = true; });
        // Never ends; the process does not wait for it.
        std::thread([&state, grace, lastWords = std::move(lastWords)] {
            WaitForSingleObject(state.endingEvent, INFINITE);
            std::this_thread::sleep_for(grace);
            if (lastWords && !state.exiting) {
                try {
                    lastWords();
                } catch (...) {
                    // The end goes on without them.
                }
            }
            EndProcessNow();
        }).detach();
    });
}

} // namespace platform
