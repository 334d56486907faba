// TFrameAPCfg: attaching, the mode, channel and WEP lists, loading, the WEP
// controls and Save.

#include "core/UNICAdapter.h"
#include "core/Udebug.h"
#include "core/Udefine.h"
#include "core/Uutility.h"
#include "core/WLRecords.h"
#include "ui/PageKit.h"
#include "ui/UFormMsgBox.h"
#include "ui/UtilityGui.h"
#include "ui/pages/APProfileSave.h"
#include "ui/pages/UFrameAPCfg.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kSSIDLength = 32;

// Selects the item of value, else the item of fallback, else the first.
void SelectValueOrFallback(TComboBox* combo, int value, int fallback) {
    // With 13 wanted, a fallback of 6 and a list of 1 to 11, 6 is selected; if 6 were missing too,
    // the first item would be.
    if (!ComboSelectByData(combo, value))
        SelectValueOrFirst(combo, fallback);
}

} // namespace

void TFrameAPCfg::ResetPage() {
    // Emptying the edits below runs their change handlers, which do nothing while this is set.
    Loading = true;
    EdtSSID->SetText("");
    EdtSSID->SetEnabled(false);
    ChkHide->SetChecked(false);
    ChkHide->SetEnabled(false);
    for (TComboBox* combo : {CmbMode, CmbCh, CmbPower}) {
        combo->SetItemIndex(-1);
        combo->SetEnabled(false);
    }
    CmbWEP->SetItemIndex(-1);
    // With nothing selected the level counts as 0. The handler then empties the phrase and keys
    // and disables them along with the transmit key list, which is why they are not listed here.
    CmbWEPSelect(CmbWEP);
    CmbWEP->SetEnabled(false);
    CmbAuthen->SetItemIndex(-1);
    CmbAuthen->SetEnabled(false);
    CmbDefKey->SetItemIndex(-1);
    CmbDefKeySelect(CmbDefKey);
    BtnSave->SetEnabled(false);
    BtnCancel->SetEnabled(false);
    Loading = false;
    TPropertyPageFrame::ResetPage();
}

bool TFrameAPCfg::EnterPage(TPropertyPageFrame* from, int kind, int param) {
    // Entering loads the profile in use again, so edits that were not saved are dropped. While
    // EnableZeroCfg is set, the page stays as ResetPage left it.
    if (Adapter != nullptr && !Adapter->EnableZeroCfg) {
        LoadWirelessSettings();
        LoadSecuritySettings();
    }
    return TPropertyPageFrame::EnterPage(from, kind, param);
}

void TFrameAPCfg::AttachAdapter(CNICAdapter* adapter, int kind, int operateMode) {
    // An attach in station mode leaves the page alone, the base included.
    if (kind == akAttach && !IsAPAttach(adapter, kind, operateMode))
        return;
    if (HoldAPEngine(Adapter, adapter, kind, operateMode))
        SetAdapter(adapter);
    TPropertyPageFrame::AttachAdapter(adapter, kind, operateMode);
}

void TFrameAPCfg::AdapterNotify(CNICAdapter* adapter, int code, int param) {
    // Without an engine the notification is dropped, for the base class too.
    if (Adapter == nullptr)
        return;
    // 1 empties and locks the page; any other value unlocks it and loads the profile again.
    if (code == ncZeroCfg)
        SetWZCMode(param == 1);
    TPropertyPageFrame::AdapterNotify(adapter, code, param);
}

// Needs a non-null adapter, because both list fillers read it without a test.
void TFrameAPCfg::SetAdapter(CNICAdapter* adapter) {
    Adapter = adapter;
    // The lists are filled even while EnableZeroCfg is set. When a later notification switches it
    // off, EnableAndLoad only selects items and relies on finding them there.
    FillModeList();
    FillWEPList();
    if (Adapter->EnableZeroCfg)
        return;
    EnableAndLoad();
}

void TFrameAPCfg::SetWZCMode(bool on) {
    if (on)
        ResetPage();
    else
        EnableAndLoad();
}

void TFrameAPCfg::EnableAndLoad() {
    for (TWinControl* control :
         std::initializer_list<TWinControl*>{EdtSSID, ChkHide, CmbMode, CmbCh, CmbPower})
        control->SetEnabled(true);
    LoadWirelessSettings();
    CmbWEP->SetEnabled(true);
    CmbAuthen->SetEnabled(true);
    // The phrase, keys and transmit key are not enabled here: loading runs CmbWEPSelect, which
    // enables them as the WEP level requires.
    LoadSecuritySettings();
    BtnSave->SetEnabled(true);
    BtnCancel->SetEnabled(true);
}

void TFrameAPCfg::FillModeList() {
    const int bands = CQVGlobalVar::ModeToBands(Adapter->SupportMode);
    const CCommonString& texts = GlobalVar.CommonStr;
    CmbMode->Items()->Clear();
    // The combined entry comes first, so it is the choice when neither the stored mode nor the
    // default is listed. An adapter with B and G gets three entries: B + G, B and G.
    if ((bands & bmB) != 0 && (bands & bmG) != 0)
        AddItem(CmbMode, AnsiString::Fmt("%s + %s", texts[ct802B].c_str(), texts[ct802G].c_str()),
                wmBG);
    if ((bands & bmB) != 0)
        AddItem(CmbMode, texts[ct802B], wmB);
    if ((bands & bmG) != 0)
        AddItem(CmbMode, texts[ct802G], wmG);
    if ((bands & bmA) != 0)
        AddItem(CmbMode, texts[ct802A], wmA);
}

void TFrameAPCfg::CmbModeSelect(TObject*) {
    // Emptied before the tests below, so that with no mode selected the list does not keep the
    // channels of the previous one.
    CmbCh->Items()->Clear();
    if (CmbMode->ItemIndex() < 0)
        return;
    int band = bmB;
    const char* key = "SoftAPChB";
    int defaultChannel = Adapter != nullptr ? Adapter->DefAPChB : 0;
    switch (SelectedItemValue(CmbMode, 0)) {
    case wmB:
        break;
    case wmG:
        band = bmG;
        key = "SoftAPChG";
        break;
    // The mixed mode asks for the G channels and keeps the B default channel; only its settings
    // key is its own.
    case wmBG:
        band = bmG;
        key = "SoftAPChBG";
        break;
    case wmA:
        band = bmA;
        key = "SoftAPChA";
        defaultChannel = Adapter != nullptr ? Adapter->DefAPChA : 0;
        break;
    default:
        return;
    }
    FillChannelList(band, key);
    // The profile's channel is tried whatever the mode. If a channel stored for one band is not in
    // the new list, the default for the chosen mode takes its place.
    SelectValueOrFallback(CmbCh, GlobalVar.APProf.Channel, defaultChannel);
}

void TFrameAPCfg::FillChannelList(int bandMask, const AnsiString& settingKey) {
    if (Adapter == nullptr)
        return;
    // A per-domain value wins over the plain one.
    const AnsiString plain = Adapter->ReadSet(settingKey, "");
    const AnsiString text = Adapter->ReadSet(settingKey + "_" + Adapter->Domain, plain);
    std::vector<int> channels(MaxChannels, 0);
    int count = 0;
    // A channel list in the settings replaces the one the engine would report for the band.
    if (!text.IsEmpty())
        count = StrToIntArray(text, channels.data(), MaxChannels);
    else
        count = Adapter->GetSoftAPAllowedCh(channels.data(), MaxChannels, bandMask);
    // A count the buffer cannot hold means nothing was copied into it.
    if (count < 0 || count > MaxChannels) {
        DebugLog("TFrameAPCfg::FillChannelList: %d channels, %d fit", count, MaxChannels);
        return;
    }
    // A negative entry ends the list early: 1, 6, 11, -1 adds three items.
    for (int i = 0; i < count && channels[i] >= 0; ++i) {
        const int channel = channels[i];
        // Channel 0 is shown as Auto but keeps 0 as its data, so it is stored as 0.
        AddItem(CmbCh, channel == 0 ? GlobalVar.CommonStr[ctAuto] : IntToStr(channel), channel);
    }
}

void TFrameAPCfg::FillWEPList() {
    CmbWEP->Items()->Clear();
    // Gives the shared rules access to the engine's settings, on which the levels offered can
    // depend.
    const auto readSet = [this](const AnsiString& key, bool def) {
        return Adapter->ReadSet(key, def);
    };
    for (const WepListItem& item : WepLevelList(PageRules(), readSet))
        AddItem(CmbWEP, GlobalVar.CommonStr[item.Text], item.Data);
}

void TFrameAPCfg::LoadWirelessSettings() {
    const WLProfile& profile = GlobalVar.APProf;
    EdtSSID->SetText(TextField(profile.Ssid1));
    SelectValueOrFallback(CmbMode, profile.ABGMode, Adapter != nullptr ? Adapter->DefAPBand : 0);
    // Must follow the selection of the mode, because it rebuilds the channel list for that mode
    // and selects the profile's channel in it.
    CmbModeSelect(CmbMode);
    ChkHide->SetChecked(profile.ApSSIDHide == 1);
    SelectValueOrFirst(CmbPower, profile.APtxPwrLevel);
}

void TFrameAPCfg::LoadSecuritySettings() {
    const WLProfile& profile = GlobalVar.APProf;
    Loading = true;
    SelectValueOrFirst(CmbWEP, profile.WEPEncryptionLevel);
    // Has to run before the edits are filled: it empties the phrase and keys and sets the length
    // limit of the level.
    CmbWEPSelect(CmbWEP);
    SelectValueOrFirst(CmbAuthen, profile.AuthenticationMode);
    SelectValueOrFirst(CmbDefKey, profile.DefaultKey);
    CmbDefKeySelect(CmbDefKey);
    EdtPhrase->SetText(TextField(profile.PassPhrase));
    EdtKey1->SetText(TextField(profile.WEPKey1));
    EdtKey2->SetText(TextField(profile.WEPKey2));
    EdtKey3->SetText(TextField(profile.WEPKey3));
    EdtKey4->SetText(TextField(profile.WEPKey4));
    // Marks the texts as coming from the profile, so that the first key press in an edit replaces
    // its text instead of adding to it.
    EdtPhrase->SetStoredValue(true);
    for (TEdit* key : KeyEdits())
        key->SetStoredValue(true);
    Loading = false;
}

void TFrameAPCfg::EnableKeyControls(KeyControlMode mode) {
    const KeyControlStates states = KeyControlsOf(mode);
    EdtPhrase->SetEnabled(states.Phrase);
    CmbDefKey->SetEnabled(states.Keys);
    for (TEdit* key : KeyEdits())
        key->SetEnabled(states.Keys);
}

void TFrameAPCfg::CmbWEPSelect(TObject*) {
    // "Disabled" is no level: no key controls, no length limit.
    const WepLevelRule& rule = WepRuleOf(SelectedItemValue(CmbWEP, 0));
    EnableKeyControls(rule.Mode);
    // The limit is the hexadecimal length, the longer way to write a key, so a key in either
    // format can be typed.
    for (TEdit* key : KeyEdits())
        key->SetMaxLength(rule.HexLength);
    // Texts entered for another level would not fit the new key length. The keys are emptied
    // separately because EdtPhraseChange returns early at level 0 or while loading.
    EdtPhrase->SetText("");
    for (TEdit* key : KeyEdits())
        key->SetText("");
}

void TFrameAPCfg::CmbDefKeySelect(TObject*) {
    const int index = CmbDefKey->ItemIndex();
    // Whether an empty selection shows the first key or leaves the display alone is up to the page
    // rules.
    if (index < 0 && !PageRules().UnselectedKeyShowsKey1)
        return;
    // The clamp keeps a value outside 0 to 3 from hiding all four edits.
    const int shown = std::clamp(SelectedItemValue(CmbDefKey, 0), 0, 3);
    const auto keys = KeyEdits();
    for (int i = 0; i < 4; ++i)
        keys[i]->SetVisible(i == shown);
    LbKey->SetCaption(KeyCaption(GlobalVar, PageRules(), shown));
}

void TFrameAPCfg::EdtPhraseChange(TObject*) {
    const int level = SelectedItemValue(CmbWEP, 0);
    if (level == 0 || Loading)
        return;
    // Writing the keys runs EdtKey1Change, which would otherwise clear the phrase the user is
    // typing.
    Generating = true;
    const AnsiString phrase = EdtPhrase->Text();
    const auto keys = KeyEdits();
    if (phrase.IsEmpty()) {
        for (TEdit* key : keys)
            key->SetText("");
    } else if (Adapter != nullptr) {
        WEPPassphraseKeys generated{};
        // Any result but 1 leaves the key texts as they were.
        if (Adapter->PassphraseToWEPKey(phrase.c_str(), level, &generated) == 1)
            for (int i = 0; i < 4; ++i)
                keys[i]->SetText(AnsiString::FromField(generated.Key[i], sizeof generated.Key[i]));
    }
    // The keys no longer come from the profile, so a key press now edits them instead of replacing
    // them.
    for (TEdit* key : keys)
        key->SetStoredValue(false);
    Generating = false;
}

void TFrameAPCfg::EdtKey1Change(TObject* Sender) {
    if (Loading || Generating)
        return;
    if (Sender != EdtKey1 && !PageRules().EveryKeyClearsPhrase)
        return;
    // Without this, emptying the phrase would run EdtPhraseChange, which would wipe all the keys,
    // the one being typed included.
    Loading = true;
    EdtPhrase->SetText("");
    EdtPhrase->SetStoredValue(false);
    Loading = false;
}

void TFrameAPCfg::EdtPhraseKeyPress(TObject* Sender, char&) {
    // A stored value is replaced by the first key press, never extended.
    auto* const edit = static_cast<TEdit*>(Sender);
    if (!edit->StoredValue())
        return;
    // The pressed key is left unchanged, so it becomes the first character of the emptied edit.
    edit->SetStoredValue(false);
    edit->SetText("");
}

void TFrameAPCfg::EdtKey1KeyPress(TObject* Sender, char& Key) {
    EdtPhraseKeyPress(Sender, Key);
}

// Checks the key at keyIndex and returns its format, or -1 once the user has seen the message.
// Callers have to test for a negative value before storing the format.
int TFrameAPCfg::CheckDefaultKey(int level, int keyIndex) {
    TEdit* const key = KeyEdits()[static_cast<std::size_t>(std::clamp(keyIndex, 0, 3))];
    const WepKeyCheck check = ValidateKey(level, key->Text());
    if (check.Accepted())
        return check.Format;
    GlobalVar.ShowMsgBox(this, GetKeyErrorText(level, check.Error == keHex), MB_ICONEXCLAMATION);
    return -1;
}

AnsiString TFrameAPCfg::GetKeyErrorText(int level, bool hexError) const {
    return KeyErrorText(GlobalVar, level, hexError);
}

AnsiString TFrameAPCfg::GetKeyText(TEdit* edit, int format) const {
    return KeyText(SelectedItemValue(CmbWEP, 0), edit->Text(), format);
}

const WepPageRules& TFrameAPCfg::PageRules() {
    return WepRulesOf(WepPageKind::APConfig);
}

bool TFrameAPCfg::ReadPage(WLProfile& profile) {
    // The cut counts bytes, not characters, since the profile field is limited in bytes.
    const AnsiString ssid = EdtSSID->Text().LeftBytes(kSSIDLength);
    if (ssid.IsEmpty()) {
        GlobalVar.ShowMsgBox(
            this, GlobalVar.TextRead("Message", "ErAPSSID", "You should enter a SSID name."),
            MB_ICONEXCLAMATION);
        if (EdtSSID->CanFocus())
            EdtSSID->SetFocus();
        return false;
    }
    const int level = SelectedItemValue(CmbWEP, 0);
    if (level != 0) {
        const int keyIndex = SelectedItemValue(CmbDefKey, 0);
        // Checked before the security fields are written, so a refused key leaves the profile copy
        // untouched.
        const int format = CheckDefaultKey(level, keyIndex);
        if (format < 0)
            return false;
        profile.EncryptionMethod = stWEP;
        profile.WEPEncryptionLevel = level;
        profile.WEPKeyFormat = format;
        profile.DefaultKey = keyIndex;
        SetTextField(profile.PassPhrase, "");
        SetTextField(profile.WEPKey1, GetKeyText(EdtKey1, format));
        SetTextField(profile.WEPKey2, GetKeyText(EdtKey2, format));
        SetTextField(profile.WEPKey3, GetKeyText(EdtKey3, format));
        SetTextField(profile.WEPKey4, GetKeyText(EdtKey4, format));
    } else {
        profile.EncryptionMethod = stNone;
        profile.WEPEncryptionLevel = 0;
        profile.WEPKeyFormat = kfHex;
        profile.DefaultKey = 0;
        // Whole fields zeroed: no old secret stays behind the terminator.
        SetTextField(profile.PassPhrase, "");
        SetTextField(profile.WEPKey1, "");
        SetTextField(profile.WEPKey2, "");
        SetTextField(profile.WEPKey3, "");
        SetTextField(profile.WEPKey4, "");
    }
    profile.AuthenticationMode = SelectedItemValue(CmbAuthen, 0);
    SetTextField(profile.Ssid1, ssid);
    // The engine's default profile steps in when no mode or channel is selected. Adapter must not
    // be null here, which BtnSaveClick has checked.
    profile.ABGMode = SelectedItemValue(CmbMode, Adapter->DefAPProf.ABGMode);
    profile.Channel = SelectedItemValue(CmbCh, Adapter->DefAPProf.Channel);
    profile.ApSSIDHide = ChkHide->Checked() ? 1 : 0;
    profile.APtxPwrLevel = SelectedItemValue(CmbPower, 0);
    return true;
}

void TFrameAPCfg::BtnSaveClick(TObject*) {
    if (Adapter == nullptr)
        return;
    // The AP profile in use changes only once the page is stored whole.
    WLProfile profile = GlobalVar.APProf;
    // ReadPage has already told the user why; the page keeps its contents so they can be
    // corrected.
    if (!ReadPage(profile))
        return;
    SaveAPProfile(this, *Adapter, profile);
}

void TFrameAPCfg::BtnCancelClick(TObject*) {
    // Cancel stays on the page and puts back the values of the profile in use, with the phrase and
    // keys marked as stored again.
    LoadWirelessSettings();
    LoadSecuritySettings();
}
