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
