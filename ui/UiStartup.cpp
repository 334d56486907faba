// The window steps of the start.

#include "ui/UiStartup.h"

#include "core/Udebug.h"
#include "ui/UFormMain.h"
#include "ui/UFormRes.h"
#include "vcl/Forms.h"

namespace {

constexpr int ExitStartFailed = 1;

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
    const int status = RunGuardedSteps([flags] {
        CreateApplicationAndSkin();
        if (flags & sfUI)
            FormRes->DecodeFirstFrameAhead();
        return RunMainWindowSteps(flags);
    });
    delete FormRes;
    FormRes = nullptr;
    return status;
}
