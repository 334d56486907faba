/*
 * Declares a page that shows the shared editing profile as captions with values beside them: the
 * constructor creates the labels and buttons, InitPage adds texts and skin, and EnterPage refills
 * the values.
 */
#pragma once
// Wizard summary page: what the editing profile now holds, and Save.

#include "ui/pages/StationPageKit.h"

class TFrameConfirm : public TSkinnedPage {
public:
    explicit TFrameConfirm(TComponent* AOwner);

    TEllipsisLabel* LbConfirm = nullptr;
    // Lb members are the fixed captions, Lbl members the values beside them.
    TEllipsisLabel* LbSSID = nullptr;
    TEllipsisLabel* LblSSID = nullptr;
    TEllipsisLabel* LbNetType = nullptr;
    TEllipsisLabel* LblNetType = nullptr;
    TEllipsisLabel* LbWlMode = nullptr;
    TEllipsisLabel* LblWlMode = nullptr;
    TEllipsisLabel* LbChannel = nullptr;
    TEllipsisLabel* LblChannel = nullptr;
    TEllipsisLabel* LbSecurity = nullptr;
    TEllipsisLabel* LblSecurity = nullptr;
    TQVBitmapBtn* BtnBack = nullptr;
    TQVBitmapBtn* BtnSave = nullptr;
    TQVBitmapBtn* BtnExit = nullptr;

    // Borrowed; null before a station attach and after detach.
    CNICAdapter* Adapter = nullptr;

    void InitPage() override;
    bool EnterPage(TPropertyPageFrame* from, int kind, int param) override;
    void AttachAdapter(CNICAdapter* adapter, int kind, int operateMode) override;
};
