// TSortLv: sort state and header drawing.

#include "controls/SortLv.h"

#include <algorithm>

namespace {

constexpr int kTextMargin = 5;
constexpr int kArrowMargin = 5;
constexpr int kArrowGap = 2;

UINT AlignmentFlag(TAlignment a) {
    return a == taRightJustify ? DT_RIGHT : a == taCenter ? DT_CENTER : DT_LEFT;
}

} // namespace

// Places the arrow first, against the right margin and centred in height, then gives the caption
// what is left. In an item 0 to 100 wide and 20 high, an 8 by 8 arrow lands at 87 to 95 across and
// 6 to 14 down.
THeaderItemLayout LayoutHeaderItem(const TRect& r, bool arrowShown, TSize arrowSize,
                                   TAlignment alignment, TSize captionSize) {
    THeaderItemLayout out;
    out.arrowShown = arrowShown;
    TRect& a = out.arrow;
    if (arrowShown) {
        // The clamps keep the arrow inside a narrow item: at width 10 an 8 wide arrow would start
        // at -3, so it starts at 0 and ends at 8.
        a.left = std::max(r.right - kArrowMargin - arrowSize.cx, r.left);
        a.right = std::min(a.left + arrowSize.cx, r.right);
        a.top = std::max(r.top + (r.Height() - arrowSize.cy) / 2, r.top);
        a.bottom = std::min(a.top + arrowSize.cy, r.bottom);
    } else {
        // A zero-width arrow on the right edge lets the alignment cases below use a.left whether
        // or not an arrow is shown.
        a = Rect(r.right, r.top, r.right, r.bottom);
    }
    TRect t = r;
    t.left += kTextMargin;
    t.right -= kTextMargin;
    // An item no wider than its two margins (10 pixels) has no room for a caption, so hasText
    // stays false.
    if (t.IsEmpty())
        return out;
    // The text keeps two pixels clear of the arrow.
    switch (alignment) {
    case taLeftJustify:
        // With the arrow at 87 and the text starting at 5, a caption of 80 just fits (5 + 80 + 2 =
        // 87); one of 81 cuts the text off at 85.
        if (t.left + captionSize.cx + kArrowGap > a.left)
            t.right = a.left - kArrowGap;
        break;
    case taRightJustify:
        t.right = a.left - kArrowGap;
        break;
    case taCenter:
        // The left side is the right end of the centred caption. For text from 5 to 95 and a
        // caption of 76 that is 95 - 7 + 2 = 90, past an arrow at 87, so the text ends at 85 and
        // is centred in the narrower space.
        if (t.right - (t.Width() - captionSize.cx) / 2 + kArrowGap > a.left)
            t.right = a.left - kArrowGap;
        break;
    }
    // The rectangle moves as a whole by half the spare height: a caption 14 high in an item 20
    // high starts 3 pixels down.
    t.Offset(0, (t.Height() - captionSize.cy) / 2);
    out.hasText = true;
    out.text = t;
    return out;
}

TSortLv::TSortLv(TComponent* AOwner)
    : TListView(AOwner), incBmp_(std::make_unique<TBitmap>()),
      decBmp_(std::make_unique<TBitmap>()) {}

TSortLv::~TSortLv() {
    incBmp_.reset();
    decBmp_.reset();
}

void TSortLv::HeaderChanged() {
    if (ViewStyle() == vsReport)
        InvalidateHeader();
}

void TSortLv::SetIncrease(bool value) {
    if (value == increase_)
        return;
    increase_ = value;
    HeaderChanged();
}

void TSortLv::SetSortColumn(int value) {
    if (value == sortColumn_)
        return;
    const int count = Columns()->Count();
    // The upper bound counts only once columns exist, so a sort column can be set before they are
    // added. The throw comes before the assignment and leaves the state as it was.
    if (value < 0 || (count > 0 && value >= count))
        throw EListError(AnsiString::Fmt("Sort column out of range (%d)", value));
    sortColumn_ = value;
    HeaderChanged();
}

void TSortLv::SetSkipSort1(int value) {
    if (value == skipSort1_)
        return;
    skipSort1_ = value;
    if (skipSort1_ != sortColumn_)
        return;
    // With three columns sorted on 2, skipping 2 gives 3, which wraps to 0. The direction is kept.
    int next = skipSort1_ + 1;
    if (const int count = Columns()->Count(); count > 0 && next >= count)
        next = 0;
    SetSortColumn(next);
}

void TSortLv::SetIncBMP(TBitmap* value) {
    // Passing back the list's own picture does nothing, not even a repaint. Any other picture is
    // assigned into the held object, so the pointer IncBMP returns stays the same.
    if (value == incBmp_.get())
        return;
    incBmp_->Assign(value);
    HeaderChanged();
}

void TSortLv::SetDecBMP(TBitmap* value) {
    if (value == decBmp_.get())
        return;
    decBmp_->Assign(value);
    HeaderChanged();
}

// The state changes before OnColumnClick runs, so the owner sorts by it.
void TSortLv::ColClick(TListColumn* column) {
    if (column)
        HeaderClick(column->Index());
    TListView::ColClick(column);
    // HeaderClick changes the fields without repainting, so the header is redrawn here, after the
    // base class has handled the click.
    InvalidateHeader();
}

// A click on the sort column flips the direction; a click on another column keeps it. From column
// 0 ascending, clicking 0 gives descending, and clicking 2 then sorts column 2, still descending.
void TSortLv::HeaderClick(int column) {
    if (column == skipSort1_)
        return;
    if (column == sortColumn_)
        increase_ = !increase_;
    else
        sortColumn_ = column;
}

void TSortLv::DrawColumnHeader(TListColumn* column, TCanvas* canvas, const TRect& rect) {
    // The item in the platform's own header look; the arrow pictures are
    // opaque on that face colour.
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(clBtnFace);
    canvas->FillRect(rect);
    // Frame3D shrinks the rectangle it is given, so it gets a copy and rect keeps the whole item
    // for the layout.
    TRect edge = rect;
    Frame3D(canvas, edge, clBtnHighlight, clBtnShadow, 1);
    canvas->Brush()->SetStyle(bsClear);

    TBitmap arrow;
    arrow.Assign(increase_ ? incBmp_.get() : decBmp_.get());
    // An empty picture counts as no arrow, which leaves its space to the caption.
    const bool arrowShown = !arrow.Empty() && column->Index() == sortColumn_;
    const UINT flags =
        AlignmentFlag(column->Alignment()) | DT_EXPANDTABS | DT_NOPREFIX | DT_END_ELLIPSIS;

    // DT_CALCRECT draws nothing and writes the caption's size into measured. The margins match
    // those of LayoutHeaderItem, so an item too narrow to measure gets no text there either and
    // its unmeasured size goes unread.
    TRect measured = rect;
    measured.left += kTextMargin;
    measured.right -= kTextMargin;
    TSize caption;
    if (!measured.IsEmpty()) {
        canvas->SetFont(*Font());
        DrawText(canvas->Handle(), column->Caption(), measured, flags | DT_CALCRECT);
        caption = {measured.Width(), measured.Height()};
    }
    const THeaderItemLayout layout = LayoutHeaderItem(
        rect, arrowShown, {arrow.Width(), arrow.Height()}, column->Alignment(), caption);
    if (layout.hasText) {
        TRect t = layout.text;
        DrawText(canvas->Handle(), column->Caption(), t, flags);
    }
    if (layout.arrowShown) {
        const TRect& a = layout.arrow;
        // The source has the size of the clipped arrow rectangle, so a narrow item crops the
        // picture instead of squeezing it.
        canvas->CopyRect(a, arrow.Canvas(), Rect(0, 0, a.Width(), a.Height()));
    }
}
