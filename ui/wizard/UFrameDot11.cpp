// TFrameDot11: controls, skin, lists and the rows of each method.

#include "ui/wizard/UFrameDot11.h"

#include "core/UNICAdapter.h"
#include "core/Udefine.h"
#include "ui/UFormRes.h"
#include "ui/UtilityGui.h"
#include "ui/wizard/SecurityPageParts.h"

#include <span>

namespace {

constexpr const char* Section = "FrameDot11";
constexpr int kTextLimit = 255;

// The optional rows of one method (0: hidden).
struct MethodRows {
    int Method;
    int Password;
    int Certificate;
    int ServerCA;
    int Inner;
    int Cipher;
};
// Row numbers count down from the login name, 1 being right beneath it, and leave no gap within a
// method. The cipher has the highest number in each, so RADIUS can hide it without a hole.
constexpr MethodRows kRows[] = {
    {eapTLS, 0, 1, 2, 0, 3},
    {eapTTLS, 1, 0, 2, 3, 4},
    {eapPEAP, 1, 0, 2, 3, 4},
    {eapLEAP, 1, 0, 0, 0, 2},
};

struct MethodItem {
    CommonTextIndex Text;
    int Method;
    NICKey::BoolKey RadiusSetting;
    NICKey::BoolKey WpaSetting;
};
// The order here is the order in the list, so the first allowed entry is what EnterPage falls back
// on when the stored method is not offered.
const MethodItem kMethods[] = {
    {ctAuthen_TLS, eapTLS, NICKey::EnRADIUS_TLS, NICKey::EnWPA_TLS},
    {ctAuthen_PEAP, eapPEAP, NICKey::EnRADIUS_PEAP, NICKey::EnWPA_PEAP},
    {ctAuthen_TTLS, eapTTLS, NICKey::EnRADIUS_TTLS, NICKey::EnWPA_TTLS},
    {ctAuthen_LEAP, eapLEAP, NICKey::EnRADIUS_LEAP, NICKey::EnWPA_LEAP},
};

struct InnerItem {
    CommonTextIndex Text;
    int Data;
    NICKey::BoolKey Setting;
};
const InnerItem kPeapInner[] = {
    {ctEAP_MSCHAP_2, peapMSCHAPv2, NICKey::EnPEAP_MSCHAP},
    {ctEAP_GTC, peapGTC, NICKey::EnPEAP_GTC},
};
const InnerItem kTtlsInner[] = {
    {ctEAP_PAP, ttlsPAP, NICKey::EnTTLS_PAP},
    {ctEAP_CHAP, ttlsCHAP, NICKey::EnTTLS_CHAP},
    {ctEAP_MSCHAP, ttlsMSCHAP, NICKey::EnTTLS_MSCHAP},
    {ctEAP_MSCHAP_2, ttlsMSCHAPv2, NICKey::EnTTLS_MSCHAP2},
};

} // namespace

TFrameDot11::TFrameDot11(TComponent* AOwner) : TPropertyPageFrame(AOwner) {
    using namespace security_page;
    SetBounds(0, 0, 595, 317);
    ImgBG = AddBackground(this);
    LbDot11Set = AddTitle(this, "LbDot11Set", "Security Settings");
    LbAuthen = AddCaption(this, "LbAuthen", 61, 85, "Authentication Type");
    // Inputs sit 4 pixels above their caption, (13 - 21) / 2, which centres them on it; ShowRow
    // uses the same rule when it moves a row.
    CmbAuthen = AddCombo(this, "CmbAuthen", 206, 81, 0);
    CmbAuthen->OnSelect = [this](TObject* sender) { CmbAuthenSelect(sender); };
    LbUser = AddCaption(this, "LbUser", 61, 109, "Login Name");
    EdtUser = AddEdit(this, "EdtUser", 206, 105, 1, kTextLimit, false);
    LbPasswd = AddCaption(this, "LbPasswd", 61, 133, "Password");
    EdtPasswd = AddEdit(this, "EdtPasswd", 206, 129, 2, kTextLimit, true);
    EdtPasswd->OnKeyPress = [this](TObject* sender, char& key) { EdtPasswdKeyPress(sender, key); };
    LbMyCert = AddCaption(this, "LbMyCert", 61, 157, "Certificate:");
    CmbMyCert = AddCombo(this, "CmbMyCert", 206, 153, 3);
    LbServerCA = AddCaption(this, "LbServerCA", 61, 181, "Server CA");
    CmbServerCA = AddCombo(this, "CmbServerCA", 206, 177, 4);
    LbInner = AddCaption(this, "LbInner", 61, 205, "Inner Authen.");
    CmbInner = AddCombo(this, "CmbInner", 206, 201, 5);
    LbEncry = AddCaption(this, "LbEncry", 61, 229, "Encryption Type");
    CmbEncryp = AddCombo(this, "CmbEncryp", 206, 225, 6);
    const WizardButtons buttons = AddWizardButtons(this, 7);
    BtnBack = buttons.Back;
    BtnNext = buttons.Next;
    BtnExit = buttons.Exit;
}

TFrameDot11::~TFrameDot11() = default;

void TFrameDot11::InitPage() {
    LoadTexts(Section);
    security_page::ApplyWizardSkin(ImgBG, {BtnBack, BtnNext, BtnExit});
    TImage* mark = FormRes ? FormRes->ImgMark : nullptr;
    // The marks of the first two rows are not kept, because ShowRow does not move or hide those
    // rows.
    AddMarkImage(LbAuthen, mark);
    AddMarkImage(LbUser, mark);
    MarkPasswd = AddMarkImage(LbPasswd, mark);
    MarkMyCert = AddMarkImage(LbMyCert, mark);
    MarkServerCA = AddMarkImage(LbServerCA, mark);
    MarkInner = AddMarkImage(LbInner, mark);
    MarkEncry = AddMarkImage(LbEncry, mark);
    ResetPage();
    TPropertyPageFrame::InitPage();
}

void TFrameDot11::DonePage() {
    // The items point to entries owned by certs_, so lists and entries go together, before the
    // base closes the page.
    ClearCertLists();
    TPropertyPageFrame::DonePage();
}

void TFrameDot11::AttachAdapter(CNICAdapter* adapter, int kind, int operateMode) {
    // The base runs when the helper accepts the call. On detach ResetPage runs first, with Adapter
    // still set.
    if (security_page::ApplyStationAttach(Adapter, adapter, kind, operateMode,
                                          [this] { ResetPage(); }))
        TPropertyPageFrame::AttachAdapter(adapter, kind, operateMode);
}

void TFrameDot11::WndProc(TMessage& message) {
    if (security_page::AnswerEraseBackground(message))
        return;
    TPropertyPageFrame::WndProc(message);
}

void TFrameDot11::FillAuthenCombo(int securityType) {
    // Cleared first, so without an engine the list is empty and CmbAuthenSelect finds no method.
    CmbAuthen->Clear();
    if (!Adapter)
        return;
    // Each method has two settings, one for RADIUS and one that WPA and WPA2 share.
    for (const MethodItem& item : kMethods)
        if (Adapter->ReadSet(securityType == stRADIUS ? item.RadiusSetting : item.WpaSetting))
            security_page::AddItem(CmbAuthen, GlobalVar.CommonStr[item.Text], item.Method);
}

void TFrameDot11::CmbAuthenSelect(TObject*) {
    // With nothing selected eapNone comes back, which has no entry in kRows, so the layout stays
    // as it was.
    const int method = security_page::SelectedData(CmbAuthen, eapNone);
    const MethodRows* rows = nullptr;
    for (const MethodRows& candidate : kRows)
        if (candidate.Method == method)
            rows = &candidate;
    if (!rows)
        return;
    // Read from the shared profile at each call, so the security type must be stored there before
    // the page is entered.
    const bool radius = GlobalVar.EditProf.EncryptionMethod == stRADIUS;
    ShowRow(rows->Password, MarkPasswd, EdtPasswd, LbPasswd);
    ShowRow(rows->Certificate, MarkMyCert, CmbMyCert, LbMyCert);
    ShowRow(rows->ServerCA, MarkServerCA, CmbServerCA, LbServerCA);
    ShowRow(rows->Inner, MarkInner, CmbInner, LbInner);
    // RADIUS has no cipher to choose: LeavePage stores TKIP itself.
    ShowRow(radius ? 0 : rows->Cipher, MarkEncry, CmbEncryp, LbEncry);
    // For PEAP and TTLS this rebuilds the inner list and drops the earlier choice, so EnterPage
    // selects the stored one afterwards.
    FillInnerCombo(method);
}

void TFrameDot11::FillInnerCombo(int eapType) {
    // Other methods keep the list and its caption as they were, hidden.
    if (eapType != eapPEAP && eapType != eapTTLS)
        return;
    const bool peap = eapType == eapPEAP;
    LbInner->SetCaption(peap ? GlobalVar.TextRead(Section, "LbInnerPEAP", "PEAP Inner EAP:")
                             : GlobalVar.TextRead(Section, "LbInnerTTLS", "TTLS Protocol:"));
    CmbInner->Clear();
    if (Adapter) {
        // The two tables differ in length and so in type; the spans give the conditional one
        // common type.
        for (const InnerItem& item :
             peap ? std::span<const InnerItem>(kPeapInner) : std::span<const InnerItem>(kTtlsInner))
            if (Adapter->ReadSet(item.Setting))
                security_page::AddItem(CmbInner, GlobalVar.CommonStr[item.Text], item.Data);
    }
    // PEAP starts on its first method, TTLS on MS-CHAP v2 when offered.
    if ((peap || !ComboSelectByData(CmbInner, ttlsMSCHAPv2)) && CmbInner->Items()->Count() > 0)
        CmbInner->SetItemIndex(0);
}

void TFrameDot11::ShowRow(int row, TImage* mark, TControl* control, TControl* label) {
    // Row 0 hides the control. LeavePage reads Visible to decide whether the password and the
    // personal certificate are stored, so hiding a row also affects the profile.
    if (row < 1) {
        label->Hide();
        if (mark)
            mark->Hide();
        control->Hide();
        return;
    }
    // The pitch comes from the two fixed rows: 109 - 85 = 24, so row 2 lands at 109 + 2 * 24 =
    // 157.
    label->SetTop(LbUser->Top() + row * (LbUser->Top() - LbAuthen->Top()));
    label->Show();
    // Centred on the caption: 157 + (13 - 21) / 2 = 153 for an input 21 high.
    control->SetTop(label->Top() + (label->Height() - control->Height()) / 2);
    control->Show();
    if (mark) {
        mark->SetTop(label->Top() + (label->Height() - mark->Height()) / 2);
        mark->Show();
    }
}
