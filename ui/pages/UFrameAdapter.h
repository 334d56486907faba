#pragma once
// The adapter page (station mode): transmit rate, preamble type and power
// saving of the profile in use. The rate list offers Auto and the rates the
// settings list for the 802.11 standard in use (before a link, for the
// highest standard the adapter has). Save takes the active profile with the
// three values, stores it over the stored profile of that name (through the
// main window and the profile list page) and applies it.

#include "controls/EllipsisLabel.h"
#include "controls/QVBitmapBtn.h"
#include "ui/PropertyPageFrameUnit.h"

class TFrameAdapter : public TPropertyPageFrame {
public:
    // 595 x 317, hidden, no adapter; Name is set by the owner.
    explicit TFrameAdapter(TComponent* AOwner);

    TImage* ImgBG = nullptr;
    TEllipsisLabel* LbSetting = nullptr;
    TEllipsisLabel* LbTxRate = nullptr;
    TEllipsisLabel* LbPreamble = nullptr;
    TEllipsisLabel* LbPower = nullptr;
    // Item data: rate in 500 kbit/s units (15 automatic), PreambleType,
    // NDIS_802_11_POWER_MODE.
    TComboBox* CmbTxRate = nullptr;
    TComboBox* CmbPreamble = nullptr;
    TComboBox* CmbPower = nullptr;
    TQVBitmapBtn* BtnSave = nullptr;

    // The engine while attached in station mode; null otherwise.
    CNICAdapter* Adapter = nullptr;
    // The network type (1 b, 2 a, 3 g) whose rates CmbTxRate holds; 5: none.
    int CurNetType = 5;
    // A network type outside 1 to 3 the status reported, whose rate list
    // could not be made (0: none). It is handled once, not at every status.
    int RejectedNetType = 0;

    void InitPage() override;
    void ResetPage() override;
    bool EnterPage(TPropertyPageFrame* from, int kind, int param) override;
    void AttachAdapter(CNICAdapter* adapter, int kind, int operateMode) override;
    void AdapterNotify(CNICAdapter* adapter, int code, int param) override;
    void WndProc(TMessage& message) override;

    void SetAdapter(CNICAdapter* adapter);
    void SetZeroConfig(bool on);
    // Controls enabled and the rate list of the highest supported standard.
    void EnableControls();
    // Fills CmbTxRate for a network type from its rate setting.
    void InitTxRate(int networkType);
    // Selections from the active profile (the default profile before any).
    void LoadSettings();
    // A connected status with another standard in use refills the rates.
    void CheckNetworkType();
    void BtnSaveClick(TObject* Sender);

private:
    TEllipsisLabel* AddCaption(const char* name, int top, const char* caption);
    TComboBox* AddCombo(const char* name, int top);
};
