// The windows' hooks into the core.

#include "ui/UiHooks.h"

#include "core/Udefine.h"

#include <memory>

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
    // A box is made only where the display answers: Qt ends the process
    // with a core where none does.
    hooks.desktopSessionPresent = [] {
        return EnvironmentHasDesktop() && Application->DisplayReachable();
    };
    GlobalVar.SetUiHooks(std::move(hooks));
}
