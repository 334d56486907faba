// TFrameAPCfg: controls, skin and the fixed item lists.

#include "ui/pages/UFrameAPCfg.h"

#include "core/Udefine.h"
#include "ui/UFormRes.h"

#include <cstdint>

namespace {

constexpr int kLeftCaptionWidth = 99;
constexpr int kRightCaptionWidth = 134;
constexpr int kLeftInputWidth = 137;
constexpr int kRightInputWidth = 97;
constexpr int kButtonsRightEdge = 551;
constexpr int kButtonGap = 8;
constexpr int kSSIDMaxLength = 32;
constexpr int kPhraseMaxLength = 255;

void* ItemData(int value) {
    return reinterpret_cast<void*>(static_cast<std::intptr_t>(value));
}

void Tahoma(TFont* font, TFontStyles style) {
    font->SetName("Tahoma");
    font->SetHeight(-11);
    font->SetStyle(style);
}

} // namespace

TFrameAPCfg::TFrameAPCfg(TComponent* AOwner) : TAPPageFrame(AOwner) {
    LbWireless = AddLabel("LbWireless", 33, 44, 249, 13, "Wireless Settings");
    LbSecurity = AddLabel("LbSecurity", 318, 44, 249, 13, "Security Settings");
    for (TEllipsisLabel* title : {LbWireless, LbSecurity}) {
        title->SetHeight(16);
        title->Font()->SetName("Arial");
        title->Font()->SetHeight(-13);
        title->Font()->SetColor(clWhite);
    }
    CreateWirelessControls();
    CreateSecurityControls();
    CreateButtons();
}

TComboBox* TFrameAPCfg::AddCombo(const char* name, int left, int top, int width, int tabOrder) {
    auto* combo = new TComboBox(this);
    combo->SetName(name);
    combo->SetStyle(csDropDownList); // before the parent: no edit made for nothing
    combo->SetParent(this);
    combo->SetBounds(left, top, width, 21);
    combo->SetTabOrder(tabOrder);
    Tahoma(combo->Font(), 0);
    return combo;
}

TEdit* TFrameAPCfg::AddEdit(const char* name, int left, int top, int width, int tabOrder) {
    auto* edit = new TEdit(this);
    edit->SetName(name);
    edit->SetParent(this);
    edit->SetBounds(left, top, width, 21);
    edit->SetTabOrder(tabOrder);
    Tahoma(edit->Font(), 0);
    return edit;
}

void TFrameAPCfg::CreateWirelessControls() {
    LbSSID = AddLabel("LbSSID", 46, 79, kLeftCaptionWidth, 13, "SSID");
    EdtSSID = AddEdit("EdtSSID", 148, 76, kLeftInputWidth, 0);
    EdtSSID->SetMaxLength(kSSIDMaxLength);

    ChkHide = new TCheckBox(this);
    ChkHide->SetName("ChkHide");
    ChkHide->SetParent(this);
    ChkHide->SetBounds(46, 100, 243, 17);
    ChkHide->SetCaption("Hide SSID");
    ChkHide->SetColor(clWhite);
    ChkHide->SetTabOrder(1);
    Tahoma(ChkHide->Font(), fsBold);
    ChkHide->Font()->SetColor(TextColor);

    LbMode = AddLabel("LbMode", 46, 121, kLeftCaptionWidth, 13, "Wireless Mode");
    CmbMode = AddCombo("CmbMode", 148, 117, kLeftInputWidth, 2);
    CmbMode->OnSelect = [this](TObject* sender) { CmbModeSelect(sender); };
    LbChannel = AddLabel("LbChannel", 46, 142, kLeftCaptionWidth, 13, "Channel");
    CmbCh = AddCombo("CmbCh", 148, 138, kLeftInputWidth, 3);
    LbPower = AddLabel("LbPower", 46, 163, kLeftCaptionWidth, 13, "Output Power");
    CmbPower = AddCombo("CmbPower", 148, 159, kLeftInputWidth, 4);
}

void TFrameAPCfg::CreateSecurityControls() {
    LbWEP = AddLabel("LbWEP", 331, 79, kRightCaptionWidth, 13, "WEP");
    CmbWEP = AddCombo("CmbWEP", 472, 75, kRightInputWidth, 5);
    CmbWEP->OnSelect = [this](TObject* sender) { CmbWEPSelect(sender); };
    LbAuthen = AddLabel("LbAuthen", 331, 100, kRightCaptionWidth, 13, "Authentication Type");
    CmbAuthen = AddCombo("CmbAuthen", 472, 96, kRightInputWidth, 6);
    LbPhrase = AddLabel("LbPhrase", 331, 121, kRightCaptionWidth, 13, "Pass Phrase");
    EdtPhrase = AddEdit("EdtPhrase", 472, 117, kRightInputWidth, 7);
    EdtPhrase->SetMaxLength(kPhraseMaxLength);
    EdtPhrase->SetPasswordChar('*');
    EdtPhrase->OnChange = [this](TObject* sender) { EdtPhraseChange(sender); };
    EdtPhrase->OnKeyPress = [this](TObject* sender, char& key) { EdtPhraseKeyPress(sender, key); };
    LbDefKey = AddLabel("LbDefKey", 331, 142, kRightCaptionWidth, 13, "Transmit Key");
    CmbDefKey = AddCombo("CmbDefKey", 472, 138, kRightInputWidth, 8);
    CmbDefKey->OnSelect = [this](TObject* sender) { CmbDefKeySelect(sender); };
    LbKey = AddLabel("LbKey", 331, 163, kRightCaptionWidth, 13, "Key 1");

    const char* const names[] = {"EdtKey1", "EdtKey2", "EdtKey3", "EdtKey4"};
    TEdit** const keys[] = {&EdtKey1, &EdtKey2, &EdtKey3, &EdtKey4};
    for (int i = 0; i < 4; ++i) {
        TEdit* const key = AddEdit(names[i], 472, 159, kRightInputWidth, 9 + i);
        key->SetPasswordChar('*');
        key->SetVisible(i == 0);
        // Every key clears the pass phrase it no longer matches.
        key->OnChange = [this](TObject* sender) { EdtKey1Change(sender); };
        key->OnKeyPress = [this](TObject* sender, char& k) { EdtKey1KeyPress(sender, k); };
        *keys[i] = key;
    }
}

void TFrameAPCfg::CreateButtons() {
    BtnSave = new TQVBitmapBtn(this);
    BtnSave->SetName("BtnSave");
    BtnSave->SetParent(this);
    BtnSave->SetBounds(427, 248, 58, 21);
    BtnSave->SetTabOrder(13);
    BtnSave->OnClick = [this](TObject* sender) { BtnSaveClick(sender); };
    BtnCancel = new TQVBitmapBtn(this);
    BtnCancel->SetName("BtnCancel");
    BtnCancel->SetParent(this);
    BtnCancel->SetBounds(493, 248, 58, 21);
    BtnCancel->SetTabOrder(14);
    BtnCancel->OnClick = [this](TObject* sender) { BtnCancelClick(sender); };
    for (TQVBitmapBtn* button : {BtnSave, BtnCancel}) {
        button->SetTabStop(false);
        button->SetNoFocusRect(true);
        button->SetAutoShape(true);
    }
}

void TFrameAPCfg::InitPage() {
    LoadTexts("FrameAPCfg");
    if (FormRes) {
        ImgBG->SetPicture(FormRes->ImgFrAPCfg->Picture());
        SetSkinFaces(BtnSave, FormRes->ImgBtnSave, FormRes->ImgBtnSave, FormRes->ImgBtnSaveOn,
                     true);
        SetSkinFaces(BtnCancel, FormRes->ImgBtnCancel, FormRes->ImgBtnCancel,
                     FormRes->ImgBtnCancelOn, true);
        for (TControl* caption :
             {LbSSID, LbMode, LbChannel, LbPower, LbWEP, LbAuthen, LbPhrase, LbDefKey, LbKey})
            AddMarkImage(caption, FormRes->ImgMark);
    }
    BtnCancel->SetLeft(kButtonsRightEdge - BtnCancel->Width());
    BtnSave->SetLeft(BtnCancel->Left() - BtnSave->Width() - kButtonGap);
    FillFixedLists();
    ResetPage();
    TPropertyPageFrame::InitPage();
}

void TFrameAPCfg::FillFixedLists() {
    const CCommonString& texts = GlobalVar.CommonStr;
    CmbPower->Items()->Clear();
    const CommonTextIndex powers[] = {ctPowerLv0, ctPowerLv1, ctPowerLv2, ctPowerLv3};
    for (int level = 0; level < 4; ++level)
        CmbPower->Items()->AddObject(texts[powers[level]], ItemData(level));
    CmbAuthen->Items()->Clear();
    for (const WepListItem& item : WepAuthenticationList(PageRules()))
        CmbAuthen->Items()->AddObject(texts[item.Text], ItemData(item.Data));
    CmbDefKey->Items()->Clear();
    for (int key = 0; key < 4; ++key)
        CmbDefKey->Items()->AddObject(IntToStr(key + 1), ItemData(key));
}
