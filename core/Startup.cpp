/*
 * Takes the program from its command line to its exit status. RunTorvane parses the switches and
 * initialises the global state, then either asks running instances to close or claims the instance
 * mutex and runs the windows, or a headless wait when no window steps were given. Instances find
 * each other through two things built from the profile root: the named mutex shows that one
 * exists, and the NotifyMsg broadcast asks it to open or close. The mutex handle must stay open
 * for the whole run, because the name lasts only as long as a handle to it.
 */
#include "core/Startup.h"

#include "core/Udebug.h"
#include "platform/Broadcast.h"
#include "platform/UserDirs.h"
#include "platform/WinError.h"
#include "platform/WinMutex.h"
#include "platform/WinSync.h"
#include "vcl/Exceptions.h"

#include <cstdio>

namespace {

constexpr int ExitStartFailed = 1;

struct SwitchName {
    const char* text;
    StartFlag flag;
};
constexpr SwitchName Switches[] = {
    {"/Service", sfService},
    {"/Close", sfClose},
    {"/UI", sfUI},
    {"/TrayIcon", sfTrayIcon},
};

// Until the windows exist, a running instance only answers the messages of
// other instances: code 1 has no window to show, code 9 ends the run.
int RunHeadless(const CQVGlobalVar& global) {
    DebugLog("WinMain: no windows in this build; skin form, main window and message loop "
             "skipped, waiting for NotifyMsg");
    // Manual-reset and initially unset: a close request that arrives before the wait below leaves
    // the event set, so it is not lost.
    HANDLE closeEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    int status = 0;
    {
        // The inner scope destroys the listener before closeEvent is closed, because the
        // listener's callback signals that event.
        const UINT notifyMsg = NotifyMsg;
        platform::BroadcastListener listener(
            [closeEvent, notifyMsg](const platform::BroadcastMessage& message) {
                if (message.message != notifyMsg)
                    return;
                if (message.wParam == ncOpen) {
                    DebugLog("NotifyMsg(ncOpen): no window to show");
                } else if (message.wParam == ncClose) {
                    DebugLog("NotifyMsg(ncClose)");
                    SetEvent(closeEvent);
                }
            },
            global.ProfRoot.str());
        if (!listener.IsListening()) {
            DebugLogErr(listener.Error(), "can't listen for NotifyMsg");
            StderrLine("%s: cannot listen for other instances: %s", global.AppTitle.c_str(),
                       listener.ErrorText().c_str());
            status = ExitStartFailed;
        } else {
            WaitForSingleObject(closeEvent, INFINITE);
        }
    }
    CloseHandle(closeEvent);
    return status;
}

// The instance mutex is held, yet no instance answered the request: the
// request is lost, and the user is told so rather than shown success.
int ReportUnanswered(const CQVGlobalVar& global, const char* request) {
    DebugLog("no running instance answered the %s request", request);
    StderrLine("%s: another instance holds \"%s\" but did not answer the %s request.",
               global.AppTitle.c_str(), global.MutexName.c_str(), request);
    return ExitStartFailed;
}

} // namespace

void ParseCommandLine(StartFlags& flags, int argc, const char* const* argv) {
    // Cleared first, so the result depends on argv alone. The switches combine: "/ui /TrayIcon"
    // gives sfUI | sfTrayIcon, and a repeated switch changes nothing.
    flags = 0;
    for (int i = 1; i < argc; ++i) {
        const AnsiString argument = argv[i];
        DebugLog("Param(%d) %s", i, argument.c_str());
        for (const SwitchName& name : Switches) {
            if (SameText(argument, name.text)) {
                flags |= name.flag;
                break;
            }
        }
    }
}

int BroadcastNotify(const CQVGlobalVar& global, NotifyCode code, const StartupTiming& timing) {
    const platform::BroadcastMessage message{NotifyMsg, static_cast<std::uint64_t>(code), 0};
    const int reached =
        platform::BroadcastPost(global.ProfRoot.str(), message, timing.broadcastBound);
    // A negative count means the broadcast itself failed, while 0 means that no instance handled
    // it. The error is read at once, before another call can replace it.
    if (reached < 0)
        DebugLogErr(GetLastError(), "broadcast of NotifyMsg(%d) failed", static_cast<int>(code));
    return reached;
}

InstanceMutexResult CreateInstanceMutex(const CQVGlobalVar& global, HANDLE& mutex,
                                        const StartupTiming& timing) {
    mutex = CreateMutex(nullptr, FALSE, global.MutexName.c_str());
    // Read directly after CreateMutex even when it succeeds: a valid handle with
    // ERROR_ALREADY_EXISTS means that the name was there before, and a log call in between could
    // change the value.
    DWORD error = GetLastError();
    // No handle at all means the name could not even be opened. Other instances are asked to
    // close, get closeWait (3000 ms by default) to do so, and the name is tried once more.
    if (mutex == nullptr) {
        DebugLogErr(error, "can't create instance mutex");
        DebugLog("broadcast close message and wait");
        BroadcastNotify(global, ncClose, timing);
        Sleep(static_cast<DWORD>(timing.closeWait.count()));
        mutex = CreateMutex(nullptr, FALSE, global.MutexName.c_str());
        error = GetLastError();
        if (mutex == nullptr) {
            DebugLogErr(error, "can't create instance mutex again");
            return InstanceMutexResult::Refused;
        }
    }
    // Tests the error of whichever attempt gave the handle, so a start that succeeds only on the
    // second try can still be handed over.
    if (error == ERROR_ALREADY_EXISTS) {
        DebugLog("Instance mutex already exists");
        BroadcastNotify(global, ncOpen, timing);
        // This start must not keep the name alive after the other instance ends, and the caller
        // relies on a null handle here.
        CloseHandle(mutex);
        mutex = nullptr;
        return InstanceMutexResult::HandedOver;
    }
    return InstanceMutexResult::Owned;
}

int CloseRunningInstances(const CQVGlobalVar& global, const StartupTiming& timing) {
    const auto giveUp = std::chrono::steady_clock::now() + timing.startingBound;
    for (;;) {
        // The mutex is looked at only when nobody answered. Then a free name means there is
        // nothing to close, while a held one may belong to an instance that does not listen yet.
        if (BroadcastNotify(global, ncClose, timing) > 0 ||
            !platform::IsMutexHeld(global.MutexName.str()))
            return 0;
        // Tested after an attempt, so at least one request goes out even with a bound of zero. A
        // slow broadcast can carry the total past the bound.
        if (std::chrono::steady_clock::now() >= giveUp)
            return ReportUnanswered(global, "close");
        Sleep(static_cast<DWORD>(timing.startingRetry.count()));
    }
}

int RunTorvane(int argc, const char* const* argv, const WindowSteps& windows,
               const StartupTiming& timing) {
    HANDLE mutex = nullptr;
    int status = 0;
    try {
        StartFlags flags = 0;
        ParseCommandLine(flags, argc, argv);
        if (!GlobalVar.Initialize(flags))
            return ExitStartFailed;
        if (flags & sfClose) {
            DebugLog("PM_CLOSE");
            return CloseRunningInstances(GlobalVar, timing);
        }
        // The returns inside this switch leave no handle behind: HandedOver and Refused both come
        // with a null mutex.
        switch (CreateInstanceMutex(GlobalVar, mutex, timing)) {
        case InstanceMutexResult::HandedOver:
            return 0;
        case InstanceMutexResult::Refused:
            StderrLine("%s: another instance holds \"%s\" and did not close.",
                       GlobalVar.AppTitle.c_str(), GlobalVar.MutexName.c_str());
            return ExitStartFailed;
        case InstanceMutexResult::Owned:
            break;
        }
        status = windows ? windows(flags) : RunHeadless(GlobalVar);
    } catch (const Exception& e) {
        DebugLog("Exception(WinMain): %s", e.Message().c_str());
        StderrLine("%s", e.Message().c_str());
        status = ExitStartFailed;
    } catch (...) {
        DebugLog("Exception(WinMain)");
        status = ExitStartFailed;
    }
    // Reached after a normal run and after a caught exception alike, so the name is released on
    // both ways out.
    if (mutex != nullptr)
        CloseHandle(mutex);
    return status;
}
