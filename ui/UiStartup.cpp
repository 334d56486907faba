// The window steps of the start.

#include "ui/UiStartup.h"

#include "core/Udebug.h"
#include "ui/UFormMain.h"
#include "ui/UFormRes.h"
#include "vcl/Forms.h"

#include <cstdio>

namespace {

constexpr int ExitStartFailed = 1;

// A session manager's SIGTERM or SIGHUP closes the utility as code 9 does:
// the loop ends and the windows, the engine and the detection go in order.
void CloseOnSignal(int signal) {
    DebugLog("Signal %d: close", signal);
    if (FormMain)
        PostMessage(FormMain->Handle(), NotifyMsg, ncClose, 0);
    else
        Application->Terminate();
}

} // namespace

void CreateApplicationAndSkin() {
    Application->Initialize();
    Application->Title = GlobalVar.AppTitle;
    FormRes = new TFormRes(Application);
}

int RunGuardedSteps(const std::function<int()>& steps) {
    try {
        return steps();
    } catch (const Exception& e) {
        DebugLog("Exception(WinMain): %s", e.Message().c_str());
        Application->ShowException(e);
    } catch (...) {
        // Not one of the class library's: the box shows an empty message.
        DebugLog("Exception(WinMain)");
        Application->ShowException(Exception(""));
    }
    return ExitStartFailed;
}

int RunWindowSteps(StartFlags flags) {
    // Without a display nothing is made and nothing written: the start ends
    // with one line, before Qt would end it with a core. (The start's own
    // refusals have opened it already where the core was given the hook.)
    AnsiString problem;
    if (!Application->Initialized() && !Application->DisplayReachable(&problem)) {
        DebugLog("No display: %s", problem.c_str());
        StderrLine("%s: %s.", GlobalVar.AppTitle.c_str(), problem.c_str());
        return ExitStartFailed;
    }
    const int status = RunGuardedSteps([flags] {
        CreateApplicationAndSkin();
        Application->HandleTerminationSignals(CloseOnSignal);
        // When the display goes, Qt ends the process from inside the loop;
        // the threads still stop before the library is unloaded.
        Application->SetAbandonHandler([] {
            if (FormMain)
                FormMain->Abandon();
        });
        if (flags & sfUI)
            FormRes->DecodeFirstFrameAhead();
        return RunMainWindowSteps(flags);
    });
    delete FormRes;
    FormRes = nullptr;
    return status;
}
