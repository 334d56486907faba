#pragma once
// Letting the GUI tests' event loop run: a few rounds of pending events, or
// rounds until a condition holds, within a bound.

#include <QCoreApplication>

#include <chrono>
#include <functional>

namespace testsupport {

inline void ProcessEvents() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Processes events until done() or bound has passed; false on time-out. The
// bound only guards against a hang: a loaded machine waits longer, it does
// not fail.
inline bool ProcessUntil(const std::function<bool()>& done,
                         std::chrono::seconds bound = std::chrono::seconds(60)) {
    const auto end = std::chrono::steady_clock::now() + bound;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

} // namespace testsupport
