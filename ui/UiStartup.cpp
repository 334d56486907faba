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

int RunWindowSteps(StartFlags flags) {
    int status = 0;
    try {
        CreateApplicationAndSkin();
        status = RunMainWindowSteps(flags);
    } catch (const Exception& e) {
        DebugLog("Exception(WinMain): %s", e.Message().c_str());
        Application->ShowException(e);
        status = ExitStartFailed;
    }
    delete FormRes;
    FormRes = nullptr;
    return status;
}
