// The window steps of the start.

#include "ui/UiStartup.h"

#include "core/Udebug.h"
#include "ui/UFormMain.h"
#include "ui/UFormRes.h"
#include "vcl/Forms.h"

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
    // The display answered already: the start's refusals opened it.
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
