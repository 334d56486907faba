#pragma once
// A report-style list view that keeps a sort state (column and direction)
// following clicks on its column headers, and draws its header items with
// an arrow picture on the sort column. It sorts nothing itself: the owner
// sorts in OnColumnClick, which already sees the new state, and compares in
// OnCompare reading SortColunm and Increase.

#include "vcl/ComCtrls.h"

#include <memory>

// Where a header item's caption and arrow go.
struct THeaderItemLayout {
    bool arrowShown = false;
    TRect arrow; // empty, on the right edge, when no arrow is shown
    bool hasText = false;
    TRect text; // where the caption is drawn
};

// The geometry of one header item: rect is the item, arrowSize the arrow
// picture (ignored unless arrowShown), captionSize the caption as measured.
THeaderItemLayout LayoutHeaderItem(const TRect& rect, bool arrowShown, TSize arrowSize,
                                   TAlignment alignment, TSize captionSize);

class TSortLv : public TListView {
public:
    explicit TSortLv(TComponent* AOwner);
    ~TSortLv() override;

    // True is ascending.
    bool Increase() const { return increase_; }
    void SetIncrease(bool value);
    // Never past the last column once the list has columns: such a value
    // raises EListError.
    int SortColunm() const { return sortColumn_; }
    void SetSortColumn(int value);
    // A column whose header clicks leave the sort state alone (-1 none).
    // Naming the sort column moves the sort to the next column, or to the
    // first when it is the last.
    int SkipSort1() const { return skipSort1_; }
    void SetSkipSort1(int value);
    TBitmap* IncBMP() const { return incBmp_.get(); }
    void SetIncBMP(TBitmap* value);
    TBitmap* DecBMP() const { return decBmp_.get(); }
    void SetDecBMP(TBitmap* value);

    void ColClick(TListColumn* column) override;
    void DrawColumnHeader(TListColumn* column, TCanvas* canvas, const TRect& rect) override;

private:
    void HeaderClick(int column);
    void HeaderChanged();

    bool increase_ = true;
    int sortColumn_ = 0;
    int skipSort1_ = -1;
    std::unique_ptr<TBitmap> incBmp_;
    std::unique_ptr<TBitmap> decBmp_;
};
