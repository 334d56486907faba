#pragma once
// Wizard page: the security type of the profile, from the types the
// adapter's settings allow (the WPA family and RADIUS only for
// infrastructure profiles). Choosing another type clears the credentials the
// profile had.

#include "controls/EllipsisLabel.h"
#include "controls/QVBitmapBtn.h"
#include "ui/SkinnedPage.h"

class CNICAdapter;

class TFrameSecurity : public TSkinnedPage {
public:
    explicit TFrameSecurity(TComponent* AOwner);

    TEllipsisLabel* LbSecuritySet = nullptr;
    TEllipsisLabel* LbSecurity = nullptr;
    TComboBox* CmbSecurity = nullptr;
    TQVBitmapBtn* BtnBack = nullptr;
    TQVBitmapBtn* BtnNext = nullptr;
    TQVBitmapBtn* BtnExit = nullptr;

    void InitPage() override;
    bool EnterPage(TPropertyPageFrame* from, int kind, int param) override;
    bool LeavePage(TPropertyPageFrame* to, int kind, int param) override;
    void AttachAdapter(CNICAdapter* adapter, int kind, int operateMode) override;

    void FillSecurityCombo();

    // The engine while attached in station mode.
    CNICAdapter* Adapter = nullptr;
};

// The type of the same family in the other WPA generation (WPA and WPA2,
// WPA-PSK and WPA2-PSK); -1 for any other type.
int TwinSecurityType(int type);
