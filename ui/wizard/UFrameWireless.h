#pragma once
// Wizard band page: which of the adapter's bands (2.4 GHz, 5 GHz) an
// infrastructure profile may use, stored as the profile's wireless mode.

#include "ui/pages/StationPageKit.h"

class TFrameWireless : public TSkinnedPage {
public:
    explicit TFrameWireless(TComponent* AOwner);

    TEllipsisLabel* LbWlModeSet = nullptr;
    // Each box's Tag holds the band bits (BandMask) it stands for.
    TCheckBox* ChkBand1 = nullptr;
    TCheckBox* ChkBand2 = nullptr;
    TCheckBox* ChkBand3 = nullptr;
    TEllipsisLabel* LbBand1 = nullptr;
    TEllipsisLabel* LbBand2 = nullptr;
    TEllipsisLabel* LbBand3 = nullptr;
    TQVBitmapBtn* BtnBack = nullptr;
    TQVBitmapBtn* BtnNext = nullptr;
    TQVBitmapBtn* BtnExit = nullptr;

    CNICAdapter* Adapter = nullptr;

    void InitPage() override;
    bool EnterPage(TPropertyPageFrame* from, int kind, int param) override;
    // Going forward: at least one band, then the wireless mode and the
    // ad-hoc band that follows it are stored.
    bool LeavePage(TPropertyPageFrame* to, int kind, int param) override;
    void AttachAdapter(CNICAdapter* adapter, int kind, int operateMode) override;

    void FillBands();

private:
    // The ad-hoc band and channel moved onto a band usable with the mode.
    void FollowAdHocBand(WLProfile& profile) const;
};
