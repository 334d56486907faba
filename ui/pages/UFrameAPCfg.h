#pragma once
// The AP configuration page: SSID, hidden SSID, wireless mode, channel,
// output power, authentication and WEP of the adapter's soft access point.
// It edits the AP profile in use; Save stores and applies it and shows the
// AP information page. The WEP controls follow the shared WEP key rules.

#include "controls/EllipsisLabel.h"
#include "controls/QVBitmapBtn.h"
#include "ui/SkinnedPage.h"
#include "ui/WepKeyRules.h"
#include "vendor/include/VantorWLTypes.h"

#include <array>

class CNICAdapter;

class TFrameAPCfg : public TSkinnedPage {
public:
    // 595 x 317, hidden, without an engine.
    explicit TFrameAPCfg(TComponent* AOwner);

    TEllipsisLabel* LbWireless = nullptr;
    TEllipsisLabel* LbSecurity = nullptr;
    TEllipsisLabel* LbSSID = nullptr;
    TEdit* EdtSSID = nullptr;
    TCheckBox* ChkHide = nullptr;
    TEllipsisLabel* LbMode = nullptr;
    TComboBox* CmbMode = nullptr;
    TEllipsisLabel* LbChannel = nullptr;
    TComboBox* CmbCh = nullptr;
    TEllipsisLabel* LbPower = nullptr;
    TComboBox* CmbPower = nullptr;
    TEllipsisLabel* LbWEP = nullptr;
    TComboBox* CmbWEP = nullptr;
    TEllipsisLabel* LbAuthen = nullptr;
    TComboBox* CmbAuthen = nullptr;
    TEllipsisLabel* LbPhrase = nullptr;
    TEdit* EdtPhrase = nullptr;
    TEllipsisLabel* LbDefKey = nullptr;
    TComboBox* CmbDefKey = nullptr;
    TEllipsisLabel* LbKey = nullptr;
    TEdit* EdtKey1 = nullptr;
    TEdit* EdtKey2 = nullptr;
    TEdit* EdtKey3 = nullptr;
    TEdit* EdtKey4 = nullptr;
    TQVBitmapBtn* BtnSave = nullptr;
    TQVBitmapBtn* BtnCancel = nullptr;

    CNICAdapter* Adapter = nullptr;
    // Set while the page fills its edits itself, so their change handlers
    // leave the other edits alone.
    bool Loading = false;
    // Set while keys generated from the pass phrase are written.
    bool Generating = false;

    void InitPage() override;
    void ResetPage() override;
    bool EnterPage(TPropertyPageFrame* from, int kind, int param) override;
    void AttachAdapter(CNICAdapter* adapter, int kind, int operateMode) override;
    void AdapterNotify(CNICAdapter* adapter, int code, int param) override;

    void CmbModeSelect(TObject* Sender);
    void CmbWEPSelect(TObject* Sender);
    void CmbDefKeySelect(TObject* Sender);
    void EdtPhraseChange(TObject* Sender);
    void EdtPhraseKeyPress(TObject* Sender, char& Key);
    void EdtKey1Change(TObject* Sender);
    void EdtKey1KeyPress(TObject* Sender, char& Key);
    void BtnSaveClick(TObject* Sender);
    void BtnCancelClick(TObject* Sender);

    // Most channels listed.
    static constexpr int MaxChannels = 256;

private:
    // Layout (UFrameAPCfg.cpp).
    void CreateWirelessControls();
    void CreateSecurityControls();
    void CreateButtons();
    void FillFixedLists();

    // Logic (UFrameAPCfgLogic.cpp).
    void SetAdapter(CNICAdapter* adapter);
    void SetWZCMode(bool on);
    void EnableAndLoad();
    void FillModeList();
    void FillChannelList(int bandMask, const AnsiString& settingKey);
    void FillWEPList();
    void LoadWirelessSettings();
    void LoadSecuritySettings();
    void EnableKeyControls(KeyControlMode mode);
    int CheckDefaultKey(int level, int keyIndex);
    AnsiString GetKeyErrorText(int level, bool hexError) const;
    AnsiString GetKeyText(TEdit* edit, int format) const;
    // Writes the page into profile; false (profile partly written) when a
    // field is refused, after its message.
    bool ReadPage(WLProfile& profile);
    std::array<TEdit*, 4> KeyEdits() const { return {EdtKey1, EdtKey2, EdtKey3, EdtKey4}; }
    // What this page does differently with the shared WEP key rules.
    static const WepPageRules& PageRules();
};
