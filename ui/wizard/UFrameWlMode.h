#pragma once
// Wizard page: the band and the channel of an ad-hoc network, from the bands
// the adapter can use for ad hoc and the channels the settings or the
// regulatory domain allow.

#include "controls/EllipsisLabel.h"
#include "controls/QVBitmapBtn.h"
#include "core/NICSettings.h"
#include "ui/SkinnedPage.h"

class CNICAdapter;

class TFrameWlMode : public TSkinnedPage {
public:
    explicit TFrameWlMode(TComponent* AOwner);

    TEllipsisLabel* LbWlSet = nullptr;
    TEllipsisLabel* LbMode = nullptr;
    TEllipsisLabel* LbChannel = nullptr;
    TComboBox* CmbAdHocMode = nullptr;
    TComboBox* CmbChannel = nullptr;
    TQVBitmapBtn* BtnBack = nullptr;
    TQVBitmapBtn* BtnNext = nullptr;
    TQVBitmapBtn* BtnExit = nullptr;

    void InitPage() override;
    bool EnterPage(TPropertyPageFrame* from, int kind, int param) override;
    bool LeavePage(TPropertyPageFrame* to, int kind, int param) override;
    void AttachAdapter(CNICAdapter* adapter, int kind, int operateMode) override;

    void FillModeCombo();
    void CmbAdHocModeSelect(TObject* Sender);
    // The channels of one band: the setting key + "_" + domain, else key,
    // else those the domain allows.
    void FillChannelCombo(int bandBit, const NICKey::TextKey& key);

    // The engine while attached in station mode.
    CNICAdapter* Adapter = nullptr;

    // Most channels a list holds.
    static constexpr int MaxChannels = 256;
};
