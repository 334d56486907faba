/*
 * Deals with work that outlasts its time limit: a thread that did not stop in time is waited for,
 * or abandoned by a process that is ending.
 */
#include "core/ThreadBound.h"

#include "core/Udebug.h"
#include "platform/ProcessEnd.h"
#include "platform/WinTypes.h"

void OutwaitThread(TThread& thread, const char* boundLine) {
    DebugLog("%s", boundLine);
    if (platform::ProcessEnding()) {
        DebugLog("Exit with a thread still running");
        platform::EndProcessNow();
    }
    thread.WaitFor(INFINITE);
}

void BoundTheClose(std::chrono::milliseconds bound) {
    // The callback holds its own copy of bound, since it may run after this function has returned.
    platform::BoundProcessEnd(bound, [bound] {
        DebugLog("Exit: the close did not end within %lld ms",
                 static_cast<long long>(bound.count()));
    });
}
