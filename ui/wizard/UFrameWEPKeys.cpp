// TFrameWEP: the key lengths offered, key generation from the pass phrase,
// entering and what Next stores.

#include "core/UNICAdapter.h"
#include "core/Udefine.h"
#include "core/WLRecords.h"
#include "ui/PageKit.h"
#include "ui/UFormMsgBox.h"
#include "ui/UtilityGui.h"
#include "ui/wizard/SecurityPageParts.h"
#include "ui/wizard/UFrameWEP.h"

namespace {

constexpr int kKeys = 4;
constexpr const char* kPhraseErrorDefault =
    "The pass phrase cannot make WEP keys: use ASCII characters only. Please try again.";

// The library reads a pass phrase byte for byte: one it cannot read makes
// no keys.
bool PhraseMakesKeys(const AnsiString& phrase) {
    return IsPrintableAscii(phrase);
}

} // namespace

void TFrameWEP::FillWepCombo() {
    CmbWEP->Clear();
    const auto readSet = [this](const AnsiString& key, bool def) {
        return Adapter->ReadSet(key, def);
    };
    for (const WepListItem& item : WepLevelList(Rules(), readSet))
        AddItem(CmbWEP, GlobalVar.CommonStr[item.Text], item.Data);
}

void TFrameWEP::CmbWEPSelect(TObject*) {
    const WepLevelRule& rule = WepRuleOf(SelectedLevel());
    EnableKeyControls(rule.Mode);
    for (int i = 0; i < kKeys; ++i)
        KeyEdit(i)->SetMaxLength(rule.HexLength);
    EdtPhrase->SetText("");
    for (int i = 0; i < kKeys; ++i)
        KeyEdit(i)->SetText("");
}

void TFrameWEP::EdtPhraseChange(TObject*) {
    const int level = SelectedLevel();
    if (level == wepNone || Loading)
        return;
    Generating = true;
    const AnsiString phrase = EdtPhrase->Text();
    if (phrase.IsEmpty() || !PhraseMakesKeys(phrase)) {
        // A pass phrase the library cannot read byte for byte generates
        // nothing: the keys are emptied, so Next refuses the page.
        for (int i = 0; i < kKeys; ++i)
            KeyEdit(i)->SetText("");
    } else if (Adapter && WepRuleOf(level).Mode == kcPhraseKeys) {
        WEPPassphraseKeys generated{};
        if (Adapter->PassphraseToWEPKey(phrase.c_str(), level, &generated) == 1)
            for (int i = 0; i < kKeys; ++i)
                KeyEdit(i)->SetText(TextField(generated.Key[i]));
    }
    for (int i = 0; i < kKeys; ++i)
        KeyEdit(i)->SetStoredValue(false);
    Generating = false;
}

bool TFrameWEP::EnterPage(TPropertyPageFrame* from, int kind, int param) {
    const WLProfile& profile = GlobalVar.EditProf;
    Loading = true;
    SelectValueOrFirst(CmbWEP, profile.WEPEncryptionLevel);
    CmbWEPSelect(CmbWEP);
    if (!ComboSelectByData(CmbAuthen, profile.AuthenticationMode))
        ComboSelectByData(CmbAuthen, Ndis802_11AuthModeAutoSwitch);
    SelectValueOrFirst(CmbDefKey, profile.DefaultKey);
    CmbDefKeySelect(CmbDefKey);
    EdtPhrase->SetText(TextField(profile.PassPhrase));
    const AnsiString stored[kKeys] = {TextField(profile.WEPKey1), TextField(profile.WEPKey2),
                                      TextField(profile.WEPKey3), TextField(profile.WEPKey4)};
    for (int i = 0; i < kKeys; ++i)
        KeyEdit(i)->SetText(stored[i]);
    EdtPhrase->SetStoredValue(true);
    for (int i = 0; i < kKeys; ++i)
        KeyEdit(i)->SetStoredValue(true);
    Loading = false;
    return TSkinnedPage::EnterPage(from, kind, param);
}

bool TFrameWEP::LeavePage(TPropertyPageFrame* to, int kind, int param) {
    if (kind != pdForward)
        return TSkinnedPage::LeavePage(to, kind, param);
    const int level = SelectedLevel();
    if (level == wepNone) {
        // Every key length is switched off: storing no security would join
        // a WEP network open, so the page is not left.
        ShowPageMessage(this, "ErWEPLevel",
                        "No WEP key length is available. Please choose another security type.",
                        MB_ICONEXCLAMATION);
        return false;
    }
    const int keyIndex = SelectedItemValue(CmbDefKey, 0);
    AnsiString keys[kKeys];
    for (int i = 0; i < kKeys; ++i)
        keys[i] = KeyEdit(i)->Text();
    const WepKeysCheck check = ValidateKeys(Rules(), level, keys, keyIndex);
    if (!check.Accepted()) {
        // A key left empty by a typed pass phrase that made none: the pass
        // phrase is what needs mending, not the key.
        const AnsiString phrase = EdtPhrase->Text();
        if (keys[check.Key].IsEmpty() && !phrase.IsEmpty() && !EdtPhrase->StoredValue() &&
            !PhraseMakesKeys(phrase)) {
            ShowPageMessage(this, "ErWEPPhrase", kPhraseErrorDefault, MB_ICONEXCLAMATION);
            return false;
        }
        // Another key than the one in view is refused: it is shown, as if
        // chosen as the transmit key, so that the message and the field agree.
        if (check.Key != keyIndex && ComboSelectByData(CmbDefKey, check.Key))
            CmbDefKeySelect(CmbDefKey);
        const AnsiString text = KeyErrorText(GlobalVar, level, check.Error == keHex);
        GlobalVar.ShowMsgBox(this, KeyCaption(GlobalVar, Rules(), check.Key) + ": " + text,
                             MB_ICONEXCLAMATION);
        return false;
    }
    WLProfile& profile = GlobalVar.EditProf;
    profile.WEPEncryptionLevel = level;
    profile.WEPKeyFormat = check.Format;
    profile.DefaultKey = keyIndex;
    // The pass phrase only generates keys; it is never stored.
    SetTextField(profile.PassPhrase, AnsiString());
    char* const fields[kKeys] = {profile.WEPKey1, profile.WEPKey2, profile.WEPKey3,
                                 profile.WEPKey4};
    for (int i = 0; i < kKeys; ++i)
        KeyText(level, keys[i], check.Format).CopyToField(fields[i], sizeof profile.WEPKey1);
    profile.AuthenticationMode = SelectedItemValue(CmbAuthen, Rules().AuthenticationDefault);
    return TSkinnedPage::LeavePage(to, kind, param);
}
