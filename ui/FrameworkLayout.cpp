// Caption measurement and mark pictures.

#include "ui/FrameworkLayout.h"

namespace {

constexpr int kMarkGap = 6;

UINT AlignmentFlag(TAlignment a) {
    return a == taRightJustify ? DT_RIGHT : a == taCenter ? DT_CENTER : DT_LEFT;
}

} // namespace

int MeasureCaptionWidth(TCustomLabel* label) {
    // DT_CALCRECT makes DrawText size the rectangle and draw nothing, so measuring leaves the
    // window as it is.
    UINT flags = DT_CALCRECT | DT_EXPANDTABS | AlignmentFlag(label->Alignment());
    if (label->WordWrap())
        flags |= DT_WORDBREAK;
    if (!label->ShowAccelChar())
        flags |= DT_NOPREFIX;
    TCanvas* canvas = label->Canvas();
    canvas->SetFont(*label->Font());
    // The label's present width is where wrapped text breaks, so a word-wrapped label needs its
    // bounds before it is measured.
    TRect r = label->BoundsRect();
    DrawText(canvas->Handle(), label->Caption(), r, flags);
    return r.right - r.left;
}

TImage* PlaceMarkImage(TWinControl* host, TControl* control, TImage* source) {
    if (!host || !control || !source)
        return nullptr;
    auto* mark = new TImage(host);
    mark->SetParent(host);
    mark->SetPicture(source->Picture());
    const int w = mark->Picture()->Width();
    const int h = mark->Picture()->Height();
    // For a 16 x 15 mark and a control at 100, 50 of height 21: left 100 - 16 - 6 = 78, top 50 +
    // (21 - 15) / 2 = 53.
    mark->SetBounds(control->Left() - w - kMarkGap, control->Top() + (control->Height() - h) / 2, w,
                    h);
    mark->SetVisible(control->Visible());
    return mark;
}
