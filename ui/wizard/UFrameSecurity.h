#pragma once
// Wizard page: the security type of the profile, from the types the
// adapter's settings allow (the WPA family and RADIUS only for
// infrastructure profiles). Choosing another type clears the credentials the
// profile had.

#include "controls/EllipsisLabel.h"
#include "controls/QVBitmapBtn.h"
#include "ui/PropertyPageFrameUnit.h"

class CNICAdapter;

class TFrameSecurity : public TPropertyPageFrame {
public:
    explicit TFrameSecurity(TComponent* AOwner);

    TImage* ImgBG = nullptr;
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
    void WndProc(TMessage& message) override;

    void FillSecurityCombo();

    CNICAdapter* Adapter() const { return adapter_; }

private:
    CNICAdapter* adapter_ = nullptr;
};

// The type of the same family in the other WPA generation (WPA and WPA2,
// WPA-PSK and WPA2-PSK); -1 for any other type.
int TwinSecurityType(int type);
