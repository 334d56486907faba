// The skinned page base and the pages' ways out.

#include "ui/SkinnedPage.h"

#include "core/Udefine.h"
#include "core/WLRecords.h"
#include "vcl/Forms.h"
#include "vcl/Messages.h"

TSkinnedPage::TSkinnedPage(TComponent* AOwner) : TPropertyPageFrame(AOwner) {
    // Replaces the 331 x 167 set by the base constructor; the page stays hidden.
    SetBounds(0, 0, PageWidth, PageHeight);
    // Made before a derived constructor adds its controls, which is what keeps the picture beneath
    // them.
    ImgBG = new TImage(this);
    ImgBG->SetName("ImgBG");
    ImgBG->SetParent(this);
    ImgBG->SetBounds(0, 0, PageWidth, PageHeight);
}

void TSkinnedPage::WndProc(TMessage& message) {
    if (message.Msg == WM_ERASEBKGND) {
        // A nonzero result tells Windows the background is dealt with, which avoids a flash before
        // the picture is painted.
        message.Result = 1;
        return;
    }
    TPropertyPageFrame::WndProc(message);
}

void TSkinnedPage::HoldStatusDisplay(bool hold) {
    if (statusDisplayHeld_ == hold)
        return;
    // Changed before ShowHeldStatus runs, so an override that asks StatusDisplayHeld already gets
    // false and may set its texts.
    statusDisplayHeld_ = hold;
    if (!hold)
        ShowHeldStatus();
}

// Answers true only when an engine has just been stored. An attach that does not suit the page
// leaves the held pointer unchanged and answers false, as a detach does.
bool TSkinnedPage::HoldEngine(CNICAdapter*& held, CNICAdapter* adapter, int kind, bool keep) {
    if (kind == akDetach) {
        // Reset comes first, while the held pointer is still set, so an override can still reach
        // the engine it is letting go.
        ResetPage();
        held = nullptr;
    } else if (keep) {
        held = adapter;
        return true;
    }
    return false;
}

bool TSkinnedPage::HoldStationEngine(CNICAdapter*& held, CNICAdapter* adapter, int kind,
                                     int operateMode) {
    return HoldEngine(held, adapter, kind, IsStationAttach(adapter, kind, operateMode));
}

bool TSkinnedPage::HoldAPEngine(CNICAdapter*& held, CNICAdapter* adapter, int kind,
                                int operateMode) {
    return HoldEngine(held, adapter, kind, IsAPAttach(adapter, kind, operateMode));
}

bool IsStationAttach(const CNICAdapter* adapter, int kind, int operateMode) {
    return kind == akAttach && adapter && !IsAPKind(operateMode);
}

bool IsAPAttach(const CNICAdapter* adapter, int kind, int operateMode) {
    return kind == akAttach && adapter && IsAPKind(operateMode);
}

LRESULT SendToMainForm(int code, int param) {
    // Application may be null, and so may its main form; either way the answer is 0, which the
    // form's own handler can also return.
    TCustomForm* main = Application ? Application->MainForm() : nullptr;
    if (!main || NotifyMsg == 0)
        return 0;
    return SendMessage(main->Handle(), NotifyMsg, static_cast<WPARAM>(code),
                       static_cast<LPARAM>(param));
}

void PostToParentForm(TControl* control, int code, int param) {
    TCustomForm* form = GetParentForm(control);
    if (form && NotifyMsg != 0)
        PostMessage(form->Handle(), NotifyMsg, static_cast<WPARAM>(code),
                    static_cast<LPARAM>(param));
}

int ShowPageMessage(TControl* owner, const char* key, const char* defaultText, int type) {
    const AnsiString text = GlobalVar.TextRead("Message", key, defaultText);
    return GlobalVar.ShowMsgBox(owner, text, type);
}
