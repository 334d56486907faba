// The sortable list view: sort state after header clicks, the sort column
// kept within the columns, the header geometry and the drawn arrow.

#include "ControlsTestSupport.h"

#include "controls/SortLv.h"
#include "vcl/ImageData.h"

#include <gtest/gtest.h>

#include <vector>

using ctltest::At;
using ctltest::Solid;

namespace {

std::unique_ptr<TSortLv> MakeList(int columns) {
    auto lv = std::make_unique<TSortLv>(nullptr);
    lv->SetViewStyle(vsReport);
    for (int i = 0; i < columns; ++i)
        lv->Columns()->Add()->SetCaption(AnsiString::Fmt("Col %d", i));
    return lv;
}

} // namespace

TEST(SortLv, HeaderClicksFollowTheSortState) {
    struct Step {
        int click;
        int column;
        bool increase;
    };
    struct Case {
        int startColumn;
        int skip;
        std::vector<Step> steps;
    } cases[] = {
        {1, 0, {{1, 1, false}, {1, 1, true}}},
        {1, 0, {{2, 2, true}, {2, 2, false}, {3, 3, false}}},
        {1, 0, {{0, 1, true}, {1, 1, false}, {0, 1, false}}},
        {1, -1, {{0, 0, true}}},
    };
    for (const Case& c : cases) {
        auto lv = MakeList(4);
        lv->SetSortColumn(c.startColumn);
        lv->SetSkipSort1(c.skip);
        std::vector<std::pair<int, bool>> seen;
        lv->OnColumnClick = [&](TObject*, TListColumn*) {
            seen.emplace_back(lv->SortColunm(), lv->Increase());
        };
        for (const Step& s : c.steps) {
            lv->ColClick(lv->Columns()->Items(s.click));
            EXPECT_EQ(lv->SortColunm(), s.column) << "click " << s.click;
            EXPECT_EQ(lv->Increase(), s.increase) << "click " << s.click;
            // The event already sees the state after the click.
            ASSERT_FALSE(seen.empty());
            EXPECT_EQ(seen.back(), std::make_pair(s.column, s.increase));
        }
    }
}

TEST(SortLv, SortColumnNeverPointsPastTheLastColumn) {
    // Skipping the sort column moves the sort one column further...
    auto six = MakeList(6);
    six->SetSortColumn(3);
    six->SetSkipSort1(3);
    EXPECT_EQ(six->SortColunm(), 4);
    // ...and to the first column when the skipped one is the last.
    auto four = MakeList(4);
    four->SetSortColumn(3);
    four->SetSkipSort1(3);
    EXPECT_EQ(four->SortColunm(), 0);
    EXPECT_EQ(four->SkipSort1(), 3);

    EXPECT_THROW(four->SetSortColumn(4), EListError);
    EXPECT_THROW(four->SetSortColumn(-1), EListError);
    EXPECT_EQ(four->SortColunm(), 0);

    // Before the columns exist (a list being set up) any column is kept.
    auto empty = MakeList(0);
    empty->SetSortColumn(5);
    EXPECT_EQ(empty->SortColunm(), 5);
}

TEST(SortLv, HeaderItemGeometry) {
    struct Case {
        const char* what;
        TRect item;
        bool arrow;
        TAlignment align;
        int captionWidth;
        TRect arrowRect;
        TRect text;
    } cases[] = {
        // An 8-pixel arrow in an item from 100 to 180: the caption of width
        // 70 would reach 177 > 167, so it ends 2 pixels before the arrow.
        {"example",
         {100, 0, 180, 20},
         true,
         taLeftJustify,
         70,
         {167, 7, 175, 12},
         {105, 3, 165, 23}},
        {"short caption",
         {100, 0, 180, 20},
         true,
         taLeftJustify,
         40,
         {167, 7, 175, 12},
         {105, 3, 175, 23}},
        {"no arrow",
         {100, 0, 180, 20},
         false,
         taLeftJustify,
         80,
         {180, 0, 180, 20},
         {105, 3, 178, 23}},
        {"right, arrow",
         {100, 0, 180, 20},
         true,
         taRightJustify,
         10,
         {167, 7, 175, 12},
         {105, 3, 165, 23}},
        {"right, no arrow",
         {100, 0, 180, 20},
         false,
         taRightJustify,
         10,
         {180, 0, 180, 20},
         {105, 3, 178, 23}},
        {"centre, clear",
         {100, 0, 180, 20},
         true,
         taCenter,
         20,
         {167, 7, 175, 12},
         {105, 3, 175, 23}},
        {"centre, close",
         {100, 0, 180, 20},
         true,
         taCenter,
         60,
         {167, 7, 175, 12},
         {105, 3, 165, 23}},
        // Narrower than the arrow and its margin: the arrow starts at the
        // left edge and is cut at the right one.
        {"narrow", {0, 0, 6, 20}, true, taLeftJustify, 30, {0, 7, 6, 12}, {}},
    };
    for (const Case& c : cases) {
        const THeaderItemLayout l =
            LayoutHeaderItem(c.item, c.arrow, {8, 5}, c.align, {c.captionWidth, 14});
        EXPECT_EQ(l.arrow, c.arrowRect) << c.what;
        EXPECT_EQ(l.hasText, !c.text.IsEmpty()) << c.what;
        if (l.hasText) {
            EXPECT_EQ(l.text, c.text) << c.what;
        }
    }
}

TEST(SortLv, DrawsTheArrowOfTheDirectionOnTheSortColumn) {
    auto lv = MakeList(3);
    lv->SetSortColumn(1);
    auto up = Solid(8, 5, 0x0000FF);
    auto down = Solid(8, 5, 0xFF0000);
    lv->SetIncBMP(up.get());
    lv->SetDecBMP(down.get());
    auto draw = [&](int column) {
        TBitmap target;
        target.SetSize(200, 20);
        lv->DrawColumnHeader(lv->Columns()->Items(column), target.Canvas(), Rect(100, 0, 180, 20));
        return vcl::detail::ImageOf(target).convertToFormat(QImage::Format_RGB32);
    };
    QImage img = draw(1);
    EXPECT_EQ(At(img, 167, 7), 0x0000FF);
    EXPECT_EQ(At(img, 174, 11), 0x0000FF);
    EXPECT_NE(At(img, 175, 11), 0x0000FF);
    EXPECT_EQ(At(img, 150, 10), static_cast<TColor>(ColorToRGB(clBtnFace)));

    lv->SetIncrease(false);
    EXPECT_EQ(At(draw(1), 170, 8), 0xFF0000);
    EXPECT_NE(At(draw(2), 170, 8), 0xFF0000);
    // An empty picture for the direction: no arrow at all.
    TBitmap empty;
    lv->SetDecBMP(&empty);
    EXPECT_NE(At(draw(1), 170, 8), 0xFF0000);
}
