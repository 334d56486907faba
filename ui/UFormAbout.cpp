// TFormAbout: texts, skin, versions, placement and dragging of the about box.

#include "ui/UFormAbout.h"

#include "core/ExePath.h"
#include "core/UNICAdapter.h"
#include "core/Udefine.h"
#include "core/Uutility.h"
#include "ui/UFormRes.h"

#include <memory>

// Builds the about box, fills in its texts and runs it as a modal window. OpenAboutBox is the way
// in: it creates the form, whose constructor lays out the controls and calls FormCreate for texts
// and skin; ShowAbout then adds the driver version, centres the form and waits until it closes.
// FormAbout points to the box for just that time, which is how a second request is turned away.
TFormAbout* FormAbout = nullptr;

namespace {

constexpr const char* UtilitySection = "Utility";
constexpr TColor kCaptionColor = 0x4F4F4F;
constexpr TColor kValueColor = 0xAD3D00;

// Clears the one-box guard however the showing ends.
class AboutBoxGuard {
public:
    explicit AboutBoxGuard(TFormAbout* box) { FormAbout = box; }
    ~AboutBoxGuard() { FormAbout = nullptr; }
    AboutBoxGuard(const AboutBoxGuard&) = delete;
    AboutBoxGuard& operator=(const AboutBoxGuard&) = delete;
};

} // namespace

TFormAbout::TFormAbout(TComponent* AOwner) : TFormBase(AOwner) {
    SetName("FormAbout");
    SetBorderStyle(bsNone);
    SetBorderWidth(1);
    // ShowAbout places the box itself.
    SetPosition(poDesigned);
    SetClientSize(386, 278);

    ImgBG = new TImage(this);
    // The name is also the key under which LoadCtrlState looks up an override, so renaming a
    // control cuts it off from existing settings.
    ImgBG->SetName("ImgBG");
    ImgBG->SetParent(this);
    ImgBG->SetBounds(0, 0, 386, 278);
    ImgBG->OnMouseMove = [this](TObject* sender, TShiftState shift, int x, int y) {
        ImgBGMouseMove(sender, shift, x, y);
    };

    LbProduct = AddLabel("LbProduct", 40, 44, 321, 18, kCaptionColor, fsBold);
    LbProduct->Font()->SetName("Arial");
    LbProduct->Font()->SetHeight(-15);
    LbCopyright = AddLabel("LbCopyright", 40, 95, 321, 13, kCaptionColor, 0);
    LbCopyright->SetCaption("Copyright (C) 2004-2025 The Torvane developers.");
    LbRight = AddLabel("LbRight", 40, 112, 321, 13, kCaptionColor, 0);
    LbRight->SetCaption("All rights reserved.");
    LbDriverVer = AddLabel("LbDriverVer", 40, 163, 89, 13, kCaptionColor, fsBold);
    LbDriverVer->SetCaption("Driver Version");
    LbUtilityVer = AddLabel("LbUtilityVer", 40, 180, 89, 13, kCaptionColor, fsBold);
    LbUtilityVer->SetCaption("Utility Version");
    LblDriverVer = AddLabel("LblDriverVer", 131, 163, 121, 13, kValueColor, fsBold);
    LblUtilityVer = AddLabel("LblUtilityVer", 131, 180, 121, 13, kValueColor, fsBold);

    BtnClose = new TTrifaceBtn(this);
    BtnClose->SetName("BtnClose");
    BtnClose->SetParent(this);
    BtnClose->SetBounds(360, 4, 20, 20);
    // A click ends the modal loop with this result, so the button needs no click handler.
    BtnClose->SetModalResult(mrOk);
    BtnClose->SetCursor(crHandPoint);
    BtnClose->SetTabStop(false);
    BtnClose->SetNoFocusRect(true);

    // Must stay last: FormCreate works on the controls made above.
    FormCreate(this);
}

TEllipsisLabel* TFormAbout::AddLabel(const char* name, int left, int top, int width, int height,
                                     TColor color, TFontStyles style) {
    auto* label = new TEllipsisLabel(this);
    label->SetName(name);
    label->SetParent(this);
    // The bounds are fixed, so a long text is cut with an ellipsis and does not run into the value
    // column, which starts at 131, two pixels after the captions end (40 + 89).
    label->SetAutoSize(false);
    label->SetBounds(left, top, width, height);
    label->Font()->SetName("Tahoma");
    label->Font()->SetHeight(-11);
    label->Font()->SetColor(color);
    label->Font()->SetStyle(style);
    label->SetTransparent(true);
    label->SetEllipsisEnd(true);
    return label;
}

void TFormAbout::FormCreate(TObject*) {
    LoadCtrlState(this, "FormAbout");
    LoadLabelTexts("FormAbout");
    SetCaption(GlobalVar.AppTitle);
    LbProduct->SetCaption(GlobalVar.TextRead(UtilitySection, "ProductName", GlobalVar.AppTitle));
    LbCopyright->SetCaption(
        GlobalVar.TextRead(UtilitySection, "Copyright1", LbCopyright->Caption()));
    LbRight->SetCaption(GlobalVar.TextRead(UtilitySection, "Copyright2", LbRight->Caption()));
    if (FormRes) {
        ImgBG->SetPicture(FormRes->ImgAboutBG->Picture());
        SetSkinFaces(BtnClose, FormRes->ImgBtnCloseN, FormRes->ImgBtnCloseH, FormRes->ImgBtnCloseH,
                     true);
    }
    // Stays blank unless ShowAbout is given an adapter.
    LblDriverVer->SetCaption("");
    LblUtilityVer->SetCaption(GlobalVar.TextRead(UtilitySection, "UtilityVer",
                                                 GetFileVersionText(ExecutableFileName(), 3)));
}

int TFormAbout::ShowAbout(TCustomForm* mainWindow, CNICAdapter* adapter) {
    if (adapter)
        LblDriverVer->SetCaption(
            GlobalVar.TextRead(UtilitySection, "DriverVer", adapter->DriverVersion));
    CentreOn(mainWindow);
    return ShowModal();
}

void TFormAbout::ImgBGMouseMove(TObject*, TShiftState Shift, int, int) {
    if (!Shift.Contains(ssLeft))
        return;
    // The pressed button has captured the mouse. Releasing it and reporting a press on the caption
    // makes the system run its own move loop, although the box has no title bar.
    ReleaseCapture();
    SendMessage(Handle(), WM_NCLBUTTONDOWN, HTCAPTION, 0);
}

int OpenAboutBox(TCustomForm* mainWindow, CNICAdapter* adapter) {
    if (FormAbout)
        return mrNone;
    const auto box = std::make_unique<TFormAbout>(Application);
    // Declared after box, so it is destroyed first: FormAbout is null again before the form is
    // deleted.
    const AboutBoxGuard guard(box.get());
    return box->ShowAbout(mainWindow, adapter);
}
