// TFrameAPCfg: controls, skin and the fixed item lists.

#include "ui/pages/UFrameAPCfg.h"

#include "core/Udefine.h"
#include "ui/PageKit.h"
#include "ui/UFormRes.h"

namespace {

// Widths and positions belong together: a left caption starts at 46 and ends at 145, just before
// its input at 148; a right one runs from 331 to 465, before its input at 472.
constexpr int kLeftCaptionWidth = 99;
constexpr int kRightCaptionWidth = 134;
constexpr int kLeftInputWidth = 137;
constexpr int kRightInputWidth = 97;
constexpr int kButtonsRightEdge = 551;
// This bounds what can be typed; ReadPage cuts the text to 32 bytes again when saving.
constexpr int kSSIDMaxLength = 32;
constexpr int kPhraseMaxLength = 255;

} // namespace

// The controls are created without skin or list items. InitPage adds the pictures and fixed lists,
// and attaching an engine adds the lists that depend on it.
TFrameAPCfg::TFrameAPCfg(TComponent* AOwner) : TSkinnedPage(AOwner) {
    LbWireless = AddPageLabel(this, "LbWireless", 33, 44, 249, 16, "Wireless Settings",
                              PageLabelKind::Title);
    LbSecurity = AddPageLabel(this, "LbSecurity", 318, 44, 249, 16, "Security Settings",
                              PageLabelKind::Title);
    CreateWirelessControls();
    CreateSecurityControls();
    CreateButtons();
}

void TFrameAPCfg::CreateWirelessControls() {
    const auto caption = [this](const char* name, int top, const char* text) {
        return AddPageLabel(this, name, 46, top, kLeftCaptionWidth, 13, text,
                            PageLabelKind::Caption);
    };
    LbSSID = caption("LbSSID", 79, "SSID");
    // The tab order counts through the whole page, from 0 here to 14 on the Cancel button, so a
    // new input means renumbering those after it.
    EdtSSID = AddPageEdit(this, "EdtSSID", 148, 76, 0, kSSIDMaxLength, false, kLeftInputWidth);

    ChkHide = new TCheckBox(this);
    ChkHide->SetName("ChkHide");
    ChkHide->SetParent(this);
    ChkHide->SetBounds(46, 100, 243, 17);
    ChkHide->SetCaption("Hide SSID");
    ChkHide->SetColor(clWhite);
    ChkHide->SetTabOrder(1);
    UseCaptionFont(ChkHide);

    LbMode = caption("LbMode", 121, "Wireless Mode");
    CmbMode = AddPageCombo(this, "CmbMode", 148, 117, 2, kLeftInputWidth);
    // Code that changes the selection itself calls CmbModeSelect afterwards, as
    // LoadWirelessSettings does, because the channel list depends on the mode.
    CmbMode->OnSelect = [this](TObject* sender) { CmbModeSelect(sender); };
    LbChannel = caption("LbChannel", 142, "Channel");
    CmbCh = AddPageCombo(this, "CmbCh", 148, 138, 3, kLeftInputWidth);
    LbPower = caption("LbPower", 163, "Output Power");
    CmbPower = AddPageCombo(this, "CmbPower", 148, 159, 4, kLeftInputWidth);
}

void TFrameAPCfg::CreateSecurityControls() {
    const auto caption = [this](const char* name, int top, const char* text) {
        return AddPageLabel(this, name, 331, top, kRightCaptionWidth, 13, text,
                            PageLabelKind::Caption);
    };
    LbWEP = caption("LbWEP", 79, "WEP");
    CmbWEP = AddPageCombo(this, "CmbWEP", 472, 75, 5, kRightInputWidth);
    CmbWEP->OnSelect = [this](TObject* sender) { CmbWEPSelect(sender); };
    LbAuthen = caption("LbAuthen", 100, "Authentication Type");
    CmbAuthen = AddPageCombo(this, "CmbAuthen", 472, 96, 6, kRightInputWidth);
    LbPhrase = caption("LbPhrase", 121, "Pass Phrase");
    EdtPhrase =
        AddPageEdit(this, "EdtPhrase", 472, 117, 7, kPhraseMaxLength, true, kRightInputWidth);
    // This handler rewrites all four keys, so code that sets the phrase for other reasons has to
    // set Loading first.
    EdtPhrase->OnChange = [this](TObject* sender) { EdtPhraseChange(sender); };
    EdtPhrase->OnKeyPress = [this](TObject* sender, char& key) { EdtPhraseKeyPress(sender, key); };
    LbDefKey = caption("LbDefKey", 142, "Transmit Key");
    CmbDefKey = AddPageCombo(this, "CmbDefKey", 472, 138, 8, kRightInputWidth);
    CmbDefKey->OnSelect = [this](TObject* sender) { CmbDefKeySelect(sender); };
    LbKey = caption("LbKey", 163, "Key 1");

    const char* const names[] = {"EdtKey1", "EdtKey2", "EdtKey3", "EdtKey4"};
    // Pointers to the members let the loop store each edit in its own field. The order must match
    // the names above and KeyEdits, where index 0 is EdtKey1.
    TEdit** const keys[] = {&EdtKey1, &EdtKey2, &EdtKey3, &EdtKey4};
    for (int i = 0; i < 4; ++i) {
        // The WEP level chosen sets the length bound.
        TEdit* const key = AddPageEdit(this, names[i], 472, 159, 9 + i, 0, true, kRightInputWidth);
        // The four edits lie on the same spot, and one is visible at a time. CmbDefKeySelect swaps
        // them when another transmit key is chosen.
        key->SetVisible(i == 0);
        // Every key clears the pass phrase it no longer matches.
        key->OnChange = [this](TObject* sender) { EdtKey1Change(sender); };
        key->OnKeyPress = [this](TObject* sender, char& k) { EdtKey1KeyPress(sender, k); };
        *keys[i] = key;
    }
}

void TFrameAPCfg::CreateButtons() {
    BtnSave = AddPageButton(this, "BtnSave", 427, 248);
    // Follows the key edits, which take 9 to 12.
    BtnSave->SetTabOrder(13);
    BtnSave->OnClick = [this](TObject* sender) { BtnSaveClick(sender); };
    BtnCancel = AddPageButton(this, "BtnCancel", 493, 248);
    BtnCancel->SetTabOrder(14);
    BtnCancel->OnClick = [this](TObject* sender) { BtnCancelClick(sender); };
}

void TFrameAPCfg::InitPage() {
    LoadTexts("FrameAPCfg");
    // The page also works without the skin form; it then has just no pictures.
    if (FormRes) {
        ImgBG->SetPicture(FormRes->ImgFrAPCfg->Picture());
        SkinPageButton(BtnSave, FormRes->ImgBtnSave, FormRes->ImgBtnSaveOn);
        SkinPageButton(BtnCancel, FormRes->ImgBtnCancel, FormRes->ImgBtnCancelOn);
        for (TControl* caption :
             {LbSSID, LbMode, LbChannel, LbPower, LbWEP, LbAuthen, LbPhrase, LbDefKey, LbKey})
            AddMarkImage(caption, FormRes->ImgMark);
    }
    // Placed after the skinning, so the buttons are lined up once their faces are set.
    AlignButtonsRight({BtnSave, BtnCancel}, kButtonsRightEdge);
    // The fixed lists must be filled before any settings are loaded, since loading selects items
    // by their data. ResetPage then leaves nothing selected and the inputs disabled until an
    // engine is attached.
    FillFixedLists();
    ResetPage();
    TPropertyPageFrame::InitPage();
}

void TFrameAPCfg::FillFixedLists() {
    const CCommonString& texts = GlobalVar.CommonStr;
    // Each list is emptied first, so filling it again adds no duplicates. The level kept as item
    // data is the value that goes into APtxPwrLevel.
    CmbPower->Items()->Clear();
    const CommonTextIndex powers[] = {ctPowerLv0, ctPowerLv1, ctPowerLv2, ctPowerLv3};
    for (int level = 0; level < 4; ++level)
        AddItem(CmbPower, texts[powers[level]], level);
    CmbAuthen->Items()->Clear();
    for (const WepListItem& item : WepAuthenticationList(PageRules()))
        AddItem(CmbAuthen, texts[item.Text], item.Data);
    // The text counts from 1 and the data from 0: the item "2" carries 1, which is what DefaultKey
    // holds and what picks EdtKey2.
    CmbDefKey->Items()->Clear();
    for (int key = 0; key < 4; ++key)
        AddItem(CmbDefKey, IntToStr(key + 1), key);
}
