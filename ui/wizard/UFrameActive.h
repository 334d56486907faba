#pragma once
// Wizard final page, shown after a profile was stored: activate it now or
// later.

#include "ui/pages/StationPageKit.h"

class TFrameActive : public TSkinnedPage {
public:
    explicit TFrameActive(TComponent* AOwner);

    TEllipsisLabel* LbMsg = nullptr;
    TQVBitmapBtn* BtnActNow = nullptr;
    TQVBitmapBtn* BtnActLater = nullptr;

    void InitPage() override;
};
