#pragma once
// What the three AP pages share: the page size, the full-size skin
// background that makes erasing needless, and their caption labels.

#include "controls/EllipsisLabel.h"
#include "ui/PropertyPageFrameUnit.h"

class TAPPageFrame : public TPropertyPageFrame {
public:
    static constexpr int PageWidth = 595;
    static constexpr int PageHeight = 317;
    static constexpr TColor TextColor = 0x4F4F4F;

    TImage* ImgBG = nullptr;

    void WndProc(TMessage& message) override;

protected:
    // 595 x 317, hidden, with the background image.
    explicit TAPPageFrame(TComponent* AOwner);
    // A transparent caption label in bold grey Tahoma of height -11.
    TEllipsisLabel* AddLabel(const char* name, int left, int top, int width, int height,
                             const char* caption);
};
