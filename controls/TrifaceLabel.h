#pragma once
// A label that reacts to the mouse like a tab: one text colour at rest, one
// under the mouse and one while pressed, with the text drawn OffsetTop
// pixels below the label's top and cut off at its bottom.

#include "controls/EllipsisLabel.h"

#include <cstdint>

class TTrifaceLabel : public TEllipsisLabel {
public:
    enum : std::uint8_t { msNormal = 0, msOver = 1, msDown = 2 };

    explicit TTrifaceLabel(TComponent* AOwner);

    int OffsetTop() const { return offsetTop_; }
    virtual void SetOffsetTop(int value);
    // Index 1 normal, 2 over, 3 down; any other index only repaints.
    TColor FontCr(int index) const;
    void SetFontCr(int index, TColor value);
    TColor FontCrNormal() const { return fontCrNormal_; }
    TColor FontCrOver() const { return fontCrOver_; }
    TColor FontCrDown() const { return fontCrDown_; }

    std::uint8_t MouseState() const { return mouseState_; }

    void DoDrawText(TRect& rect, UINT flags) override;
    void Dispatch(TMessage& message) override;

protected:
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;

private:
    void SetState(std::uint8_t state);

    int offsetTop_ = 0;
    TColor fontCrNormal_;
    TColor fontCrOver_;
    TColor fontCrDown_;
    std::uint8_t mouseState_ = msNormal;
};
