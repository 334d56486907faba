#pragma once
// Wizard final page, shown after a profile was stored: activate it now or
// later.

#include "controls/EllipsisLabel.h"
#include "controls/QVBitmapBtn.h"
#include "ui/SkinnedPage.h"

class TFrameActive : public TSkinnedPage {
public:
    explicit TFrameActive(TComponent* AOwner);

    TEllipsisLabel* LbMsg = nullptr;
    TQVBitmapBtn* BtnActNow = nullptr;
    TQVBitmapBtn* BtnActLater = nullptr;

    void InitPage() override;
};
