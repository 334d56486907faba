// TTrifaceLabel: the three mouse states and the lowered text.

#include "controls/TrifaceLabel.h"

// All three colours start as the font's own, so the states look alike until SetFontCr sets them
// apart.
TTrifaceLabel::TTrifaceLabel(TComponent* AOwner)
    : TEllipsisLabel(AOwner), fontCrNormal_(Font()->Color()), fontCrOver_(Font()->Color()),
      fontCrDown_(Font()->Color()) {}

void TTrifaceLabel::SetOffsetTop(int value) {
    offsetTop_ = value;
    Refresh();
}

TColor TTrifaceLabel::FontCr(int index) const {
    switch (index) {
    case 1:
        return fontCrNormal_;
    case 2:
        return fontCrOver_;
    case 3:
        return fontCrDown_;
    default:
        return 0;
    }
}

void TTrifaceLabel::SetFontCr(int index, TColor value) {
    TColor* target = index == 1   ? &fontCrNormal_
                     : index == 2 ? &fontCrOver_
                     : index == 3 ? &fontCrDown_
                                  : nullptr;
    if (target && *target != value)
        *target = value;
    // The font colour follows at the paint.
    Refresh();
}

void TTrifaceLabel::DoDrawText(TRect& rect, UINT flags) {
    // A measuring call passes through unchanged, so the offset does not count in the measured
    // size. When drawing, rect itself is moved and clipped: 0 to 20 with an offset of 3 becomes 3
    // to 20 in a label 20 high.
    if (!(flags & DT_CALCRECT)) {
        TRect lowered = rect;
        lowered.Offset(0, offsetTop_);
        IntersectRect(rect, lowered, ClientRect());
        // The states run from 0 to 2 and the colour indexes from 1 to 3, hence the + 1 here and in
        // SetState.
        Font()->SetColor(FontCr(mouseState_ + 1));
    }
    TEllipsisLabel::DoDrawText(rect, flags);
}

void TTrifaceLabel::SetState(std::uint8_t state) {
    // Stored before the colour changes, because the repaint that follows picks its colour from
    // mouseState_.
    mouseState_ = state;
    // Setting the font colour repaints the label.
    Font()->SetColor(FontCr(state + 1));
}

// Leaving while pressed keeps the pressed look; MouseUp then settles the state by where the button
// is released. The base class receives the message in either case.
void TTrifaceLabel::Dispatch(TMessage& message) {
    if (message.Msg == CM_MOUSEENTER && mouseState_ == msNormal)
        SetState(msOver);
    else if (message.Msg == CM_MOUSELEAVE && mouseState_ == msOver)
        SetState(msNormal);
    TEllipsisLabel::Dispatch(message);
}

void TTrifaceLabel::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft)
        SetState(msDown);
    TEllipsisLabel::MouseDown(button, shift, x, y);
}

void TTrifaceLabel::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft)
        SetState(ClientRect().Contains({x, y}) ? msOver : msNormal);
    TEllipsisLabel::MouseUp(button, shift, x, y);
}

void TTrifaceLabel::MouseMove(TShiftState shift, int x, int y) {
    // Covers a move that finds the label still at rest, without an enter message having raised it;
    // with the left button held it goes straight to pressed.
    if (mouseState_ == msNormal)
        SetState(shift.Contains(ssLeft) ? msDown : msOver);
    TEllipsisLabel::MouseMove(shift, x, y);
}
