// Shared building blocks of the station pages and the wizard's last pages.

#include "ui/pages/StationPageKit.h"

#include "core/UNICAdapter.h"
#include "core/Udefine.h"
#include "core/WLRecords.h"
#include "ui/UFormRes.h"
#include "vcl/Forms.h"
#include "vcl/Messages.h"

namespace {

// The page is both owner and parent, so the label is freed with it and the caller must not delete
// it. Automatic sizing goes off before the bounds are set, so that the caption cannot change them.
TEllipsisLabel* MakeLabel(TWinControl* page, const char* name, int left, int top, int width,
                          int height, const char* caption) {
    auto* label = new TEllipsisLabel(page);
    label->SetName(name);
    label->SetParent(page);
    label->SetAutoSize(false);
    label->SetBounds(left, top, width, height);
    label->SetCaption(caption);
    label->SetTransparent(true);
    return label;
}

} // namespace

TSkinnedPage::TSkinnedPage(TComponent* AOwner) : TPropertyPageFrame(AOwner) {
    SetBounds(0, 0, 595, 317);
    ImgBG = new TImage(this);
    ImgBG->SetName("ImgBG");
    ImgBG->SetParent(this);
    ImgBG->SetBounds(0, 0, 595, 317);
}

void TSkinnedPage::WndProc(TMessage& message) {
    // A result of 1 tells Windows that the background is already erased. Passing the message on
    // would fill the page first and make it flicker before the picture is painted over it.
    if (message.Msg == WM_ERASEBKGND) {
        message.Result = 1;
        return;
    }
    TPropertyPageFrame::WndProc(message);
}

TEllipsisLabel* MakePageLabel(TWinControl* page, const char* name, int left, int top, int width,
                              int height, const char* caption, bool bold) {
    TEllipsisLabel* label = MakeLabel(page, name, left, top, width, height, caption);
    label->Font()->SetName("Tahoma");
    // A negative height asks for the character height without the internal leading, here 11
    // pixels.
    label->Font()->SetHeight(-11);
    label->Font()->SetColor(kPageTextColor);
    label->Font()->SetStyle(bold ? TFontStyles(fsBold) : TFontStyles(0));
    if (!bold)
        label->SetEllipsisEnd(true);
    return label;
}

TEllipsisLabel* MakePageTitle(TWinControl* page, const char* name, int left, int top, int width,
                              int height, const char* caption, TColor colour) {
    TEllipsisLabel* label = MakeLabel(page, name, left, top, width, height, caption);
    label->Font()->SetName("Arial");
    label->Font()->SetHeight(-13);
    label->Font()->SetColor(colour);
    label->Font()->SetStyle(fsBold);
    return label;
}

TQVBitmapBtn* MakePageButton(TWinControl* page, const char* name, int left, int top, int width,
                             int height) {
    auto* button = new TQVBitmapBtn(page);
    button->SetName(name);
    button->SetParent(page);
    button->SetBounds(left, top, width, height);
    button->SetTabStop(false);
    button->SetNoFocusRect(true);
    button->SetAutoShape(true);
    return button;
}

void SetPageButtonFaces(TQVBitmapBtn* button, TImage* faces, TImage* facesOn) {
    // Without a button or the skin form the call does nothing, so pages can be built without a
    // skin. The first picture is passed twice, for the normal and the pressed face.
    if (button && FormRes)
        SetSkinFaces(button, faces, faces, facesOn, true);
}

ProfileDescription DescribeProfile(const WLProfile& profile, CNICAdapter* engine) {
    const CCommonString& texts = GlobalVar.CommonStr;
    const bool infrastructure = profile.NetworkMode == Ndis802_11Infrastructure;
    ProfileDescription d;
    d.NetType = texts[infrastructure ? ctInfrastructure : ctAdHoc];
    // Each network mode has its own band field, and just the ad-hoc text needs a setting from the
    // engine, hence the null test in the second branch.
    if (infrastructure)
        d.WlMode = GlobalVar.BandListText(profile.ABGMode);
    else if (engine)
        d.WlMode = GlobalVar.ModeText(profile.AdHocBand, engine->ReadSet(NICKey::EnableAdHocG));
    else
        d.WlMode = texts[ctAuto];
    d.Channel = (profile.Channel != 0 && !infrastructure)
                    ? AnsiString::Fmt("%d", static_cast<int>(profile.Channel))
                    : texts[ctAuto];
    d.Security = GlobalVar.EncryptText(profile.EncryptionMethod);
    return d;
}

AnsiString TxRateText(int rate) {
    const CCommonString& texts = GlobalVar.CommonStr;
    // 15 has to be caught here, or it would come out as 7.5.
    if (rate == 15 || rate == 0)
        return texts[ctAuto];
    // Odd rates need the half: 11 gives "5.5 " and 108 gives "54 ". The blank at the end separates
    // the number from the unit.
    const AnsiString number =
        (rate % 2) ? AnsiString::Fmt("%.1f ", rate * 0.5) : AnsiString::Fmt("%d ", rate / 2);
    return number + texts[ctMbps];
}

LRESULT SendToMainForm(int code, int param) {
    // A result of 0 can mean that there was no main form or registered message, or that the form
    // itself answered 0.
    TCustomForm* main = Application ? Application->MainForm() : nullptr;
    if (!main || NotifyMsg == 0)
        return 0;
    return SendMessage(main->Handle(), NotifyMsg, static_cast<WPARAM>(code),
                       static_cast<LPARAM>(param));
}

void PostToParentForm(TControl* control, int code, int param) {
    TCustomForm* form = GetParentForm(control);
    // The message is handled after the caller has returned to the message loop, so param must not
    // refer to anything that ends with the current call. Without a form or a registered message
    // nothing is posted, and the caller is not told.
    if (form && NotifyMsg != 0)
        PostMessage(form->Handle(), NotifyMsg, static_cast<WPARAM>(code),
                    static_cast<LPARAM>(param));
}

int ShowPageMessage(TControl* owner, const char* key, const char* defaultText, int type) {
    const AnsiString text = GlobalVar.TextRead("Message", key, defaultText);
    return GlobalVar.ShowMsgBox(owner, text, type);
}
