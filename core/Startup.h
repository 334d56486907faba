#pragma once
// The utility's start-up: command-line switches, the single-instance
// protocol and the entry point's steps.

#include "core/Udefine.h"
#include "platform/WinTypes.h"

#include <chrono>
#include <functional>

// Fills flags from the arguments after the program path: each argument is
// logged, then compared whole and without regard to case with "/Service",
// "/Close", "/UI" and "/TrayIcon"; anything else is ignored.
void ParseCommandLine(StartFlags& flags, int argc, const char* const* argv);

enum class InstanceMutexResult {
    Owned,      // this instance may run; the handle holds the name
    HandedOver, // another instance runs and was asked to show itself
    Refused,    // the name could not be taken, even after asking others to close
};

// How long the single-instance protocol waits: after asking other instances
// to close, and at most for each receiver of a broadcast, so that a hung
// instance cannot hang a new start or "/Close".
struct StartupTiming {
    std::chrono::milliseconds closeWait{3000};
    std::chrono::milliseconds broadcastBound{3000};
    // How long "/Close" asks again an instance that holds the instance mutex
    // but does not listen yet (it is still starting), and how often.
    std::chrono::milliseconds startingBound{5000};
    std::chrono::milliseconds startingRetry{20};
};

// Sends NotifyMsg with code (lParam 0) to every running instance with the
// profile root of global. Returns the number of instances that handled it.
int BroadcastNotify(const CQVGlobalVar& global, NotifyCode code, const StartupTiming& timing);

// The single-instance protocol on the instance mutex of global; mutex holds
// the open handle when the result is Owned and is null otherwise.
InstanceMutexResult CreateInstanceMutex(const CQVGlobalVar& global, HANDLE& mutex,
                                        const StartupTiming& timing = {});

// The steps that create the windows and run the message loop; they return
// when the main window is closed for good, with the exit status.
using WindowSteps = std::function<int(StartFlags flags)>;

// The entry point's work, returning the process exit status: 0 for a normal
// end, for "/Close" and for a start handed over to a running instance;
// non-zero when the start fails. Without windows the instance runs headless
// until another start with "/Close" (or one that cannot take the instance
// mutex) asks it to close.
int RunTorvane(int argc, const char* const* argv, const WindowSteps& windows = {},
               const StartupTiming& timing = {});

// "/Close": asks every running instance with the profile root of global to
// close. An instance that holds the instance mutex without answering may
// still be starting, so it is asked again until it answers or the bound
// passes. Returns the exit status: 0 when every instance was asked (or none
// runs), 1 when the mutex is held and no instance answered.
int CloseRunningInstances(const CQVGlobalVar& global, const StartupTiming& timing);
