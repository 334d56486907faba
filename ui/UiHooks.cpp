// The windows' hooks into the core.

#include "ui/UiHooks.h"

#include "core/Udebug.h"
#include "core/Udefine.h"

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

// How long a display may take to answer the start's connection: a local or
// forwarded display answers within milliseconds, one that is stopped or
// frozen never does.
constexpr std::chrono::seconds DisplayAnswerBound{5};

bool OpenDisplayWithinBound(AnsiString* problem) {
    const std::string shown = TApplication::DisplayShown();
    const AnsiString title = GlobalVar.AppTitle;
    return Application->OpenDisplay(
        DisplayAnswerBound,
        [shown, title] {
            const auto seconds = static_cast<long long>(DisplayAnswerBound.count());
            DebugLog("No display: %s did not answer within %lld s", shown.c_str(), seconds);
            StderrLine("%s: the display %s did not answer within %lld s.", title.c_str(),
                       shown.c_str(), seconds);
        },
        problem);
}

} // namespace

int ShowProgramMsgBox(TControl* owner, const AnsiString& text, int type,
                      const MsgBoxAnswer& answer) {
    // A refusal of the start comes before the windows.
    if (!Application->Initialized())
        Application->Initialize();
    TCustomForm* parentForm = owner ? GetParentForm(owner) : nullptr;
    const auto box = std::make_unique<TFormMsgBox>(Application);
    if (!answer)
        return box->Execute(parentForm, text, type);
    box->Prepare(parentForm, text, type);
    return answer(*box);
}

void ShowSystemErrorBox(const AnsiString& text, const MsgBoxAnswer& answer) {
    // The start has not reached the windows yet.
    Application->Initialize();
    const auto box = std::make_unique<TFormMsgBox>(Application);
    box->Prepare(nullptr, text, MB_ICONHAND | MB_OK);
    box->SetCaption("Error");
    if (answer)
        answer(*box);
    else
        box->ShowModal();
}

void InstallUiHooks(MsgBoxAnswer answer) {
    CoreUiHooks hooks;
    hooks.messageBox = [answer](TControl* owner, const AnsiString& text, int type) {
        return ShowProgramMsgBox(owner, text, type, answer);
    };
    hooks.systemErrorBox = [answer](const AnsiString& text) { ShowSystemErrorBox(text, answer); };
    hooks.openDisplay = [](AnsiString& problem) { return OpenDisplayWithinBound(&problem); };
    // A box is made only where the display answers: Qt ends the process
    // with a core where none does, and waits for good on one that takes the
    // connection but never answers.
    hooks.desktopSessionPresent = [] {
        return EnvironmentHasDesktop() && OpenDisplayWithinBound(nullptr);
    };
    GlobalVar.SetUiHooks(std::move(hooks));
}
