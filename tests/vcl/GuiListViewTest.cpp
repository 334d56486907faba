// The report-style list view: selection events, sorting, header and custom
// drawing hooks, double clicks.

#include "GuiTestSupport.h"
#include "vcl/WidgetHost.h"

#include "vcl/ComCtrls.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

// Notes which columns reach the two virtual hooks, so that a test can tell a hook call from the
// event raised for it.
class RecordingListView : public TListView {
public:
    using TListView::TListView;
    std::vector<int> headerDraws;
    std::vector<int> columnClicks;
    bool fillHeaderRed = false;
    void DrawColumnHeader(TListColumn* column, TCanvas* canvas, const TRect& rect) override {
        headerDraws.push_back(column->Index());
        // Returning here leaves out the inherited drawing, so the red fill is all the hook paints
        // and no caption covers it.
        if (fillHeaderRed) {
            canvas->Brush()->SetStyle(bsSolid);
            canvas->Brush()->SetColor(clRed);
            canvas->FillRect(rect);
            return;
        }
        TListView::DrawColumnHeader(column, canvas, rect);
    }
    void ColClick(TListColumn* column) override {
        columnClicks.push_back(column->Index());
        // The inherited call has to stay, since the header test also expects OnColumnClick to be
        // raised.
        TListView::ColClick(column);
    }
};

class ListViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Without a border the list fills the form from its top left corner, so positions in the
        // list and in the form's picture agree.
        form.SetBorderStyle(bsNone);
        form.SetBounds(0, 0, 300, 200);
        list = new RecordingListView(&form);
        list->SetParent(&form);
        list->SetBounds(0, 0, 300, 200);
        list->SetViewStyle(vsReport);
        // Three columns of 90 make 270, which fits the list's width of 300. An item's caption
        // belongs to column 0, and its sub-item 0 to column 1.
        for (const char* caption : {"", "SSID", "Signal"}) {
            TListColumn* c = list->Columns()->Add();
            c->SetCaption(caption);
            c->SetWidth(90);
        }
        for (const char* name : {"beta", "Alpha", "gamma"}) {
            TListItem* item = list->Items()->Add();
            item->SetCaption(name);
            item->SubItems()->Add(AnsiString(name).UpperCase());
        }
        // Each event becomes a caption with "+" for selected or "-" for deselected, so one vector
        // shows both the order and the kind.
        list->OnSelectItem = [this](TObject*, TListItem* item, bool selected) {
            events.push_back(item->Caption().str() + (selected ? "+" : "-"));
        };
        form.Show();
        // The rows need to be laid out before RowCentre can give usable positions.
        guitest::ProcessEvents();
    }
    QTreeView* Tree() { return static_cast<QTreeView*>(vcl::detail::WidgetOf(list)); }
    // Takes the cell in column 1 and gives its centre in viewport coordinates, the ones
    // MouseOnViewport expects. The row must exist, as an invalid index has an empty rectangle.
    QPoint RowCentre(int row) {
        return Tree()->visualRect(Tree()->model()->index(row, 1)).center();
    }
    // Item views take their mouse events at the viewport, so they are sent there and not to the
    // tree itself. On a release the left button is the cause but is no longer held, hence NoButton
    // in the list of pressed buttons.
    void MouseOnViewport(QEvent::Type type, QPoint p) {
        QWidget* vp = Tree()->viewport();
        QMouseEvent e(type, QPointF(p), vp->mapToGlobal(QPointF(p)), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(vp, &e);
    }

    TForm form{nullptr};
    RecordingListView* list = nullptr;
    std::vector<std::string> events;
};

} // namespace

TEST_F(ListViewTest, SelectionRaisesDeselectSelectPairsButNoneWhileDeletingOrClearing) {
    list->Items()->Item(0)->SetSelected(true);
    list->Items()->Item(1)->SetSelected(true);
    // The first selection has nothing to deselect; the second first reports the row that loses it,
    // then the one that gains it.
    EXPECT_EQ(events, (std::vector<std::string>{"beta+", "beta-", "Alpha+"}));
    EXPECT_EQ(list->Selected(), list->Items()->Item(1));

    events.clear();
    MouseOnViewport(QEvent::MouseButtonPress, RowCentre(2));
    MouseOnViewport(QEvent::MouseButtonRelease, RowCentre(2));
    EXPECT_EQ(events, (std::vector<std::string>{"Alpha-", "gamma+"})) << "the user's choice";
    EXPECT_EQ(list->Selected(), list->Items()->Item(2));

    events.clear();
    list->Items()->Delete(2);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(list->Selected(), nullptr);
    list->Items()->Item(0)->SetSelected(true);
    // Selecting row 0 again has just raised "beta+", which must go before Clear is judged.
    events.clear();
    list->Clear();
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(list->Items()->Count(), 0);
}

TEST_F(ListViewTest, AfterARowIsDeletedAClickOnTheNextRowSelectsIt) {
    MouseOnViewport(QEvent::MouseButtonPress, RowCentre(1));
    MouseOnViewport(QEvent::MouseButtonRelease, RowCentre(1));
    ASSERT_EQ(list->Selected(), list->Items()->Item(1));
    // "gamma" moves up into row 1, the very place that was clicked.
    list->Items()->Delete(1);
    EXPECT_EQ(list->Selected(), nullptr);
    // The Qt selection has to be empty too and not only Selected(). If the tree had passed it on
    // to the row that moved up, the click below would change nothing and raise no event.
    EXPECT_TRUE(Tree()->selectionModel()->selectedRows().isEmpty());

    events.clear();
    MouseOnViewport(QEvent::MouseButtonPress, RowCentre(1));
    MouseOnViewport(QEvent::MouseButtonRelease, RowCentre(1));
    EXPECT_EQ(events, std::vector<std::string>{"gamma+"});
    EXPECT_EQ(list->Selected(), list->Items()->Item(1));
}

TEST_F(ListViewTest, AlphaSortUsesOnCompareAndKeepsEqualRowsInOrder) {
    list->Items()->Item(0)->SetSelected(true);
    list->AlphaSort();
    EXPECT_EQ(list->Items()->Item(0)->Caption(), "Alpha") << "default: captions, case ignored";
    // "beta" goes from row 0 to row 1, so a selection kept by row number would now name "Alpha".
    EXPECT_EQ(list->Selected()->Caption(), "beta") << "the selection moves with its row";

    // Every pair counts as equal, so the rows must keep the order the last sort gave them: Alpha,
    // beta, gamma. This needs a stable sort.
    list->OnCompare = [](TObject*, TListItem*, TListItem*, int, int& compare) { compare = 0; };
    list->AlphaSort();
    EXPECT_EQ(list->Items()->Item(0)->Caption(), "Alpha");
    EXPECT_EQ(list->Items()->Item(2)->Caption(), "gamma");

    list->OnCompare = [](TObject*, TListItem* a, TListItem* b, int, int& compare) {
        // The negated result sorts the upper-case sub-items downwards, so "GAMMA" comes first.
        compare = -CompareText(a->SubItems()->Strings(0), b->SubItems()->Strings(0));
    };
    list->AlphaSort();
    EXPECT_EQ(list->Items()->Item(0)->Caption(), "gamma");
}

TEST_F(ListViewTest, HeaderItemsAreDrawnByTheHookAndClicksReachOnColumnClick) {
    std::vector<int> clicked;
    list->OnColumnClick = [&](TObject*, TListColumn* c) { clicked.push_back(c->Index()); };
    // Showing the form may already have drawn the header; only drawing done for the picture below
    // is to count.
    list->headerDraws.clear();
    guitest::Grab(&form);
    EXPECT_NE(std::find(list->headerDraws.begin(), list->headerDraws.end(), 2),
              list->headerDraws.end());

    QHeaderView* header = Tree()->header();
    // Ten pixels into the section stays off its border, where a press would start a resize.
    const QPoint p(header->sectionViewportPosition(1) + 10, header->height() / 2);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(p),
                      header->viewport()->mapToGlobal(QPointF(p)), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(p),
                        header->viewport()->mapToGlobal(QPointF(p)), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(header->viewport(), &press);
    // The header reports a click on the release, and only after a press on the same section, so
    // both events are needed.
    QCoreApplication::sendEvent(header->viewport(), &release);
    EXPECT_EQ(list->columnClicks, std::vector<int>{1});
    EXPECT_EQ(clicked, std::vector<int>{1});
}

TEST_F(ListViewTest, WhatTheHeaderHookDrawsIsShown) {
    // The style's own header drawing must not clip the hook's drawing away.
    list->fillHeaderRed = true;
    const QImage image = guitest::Grab(&form);
    QHeaderView* header = Tree()->header();
    // The picture is of the whole form, so the point in the header is mapped to the form's widget.
    const QPoint centre =
        header->mapTo(vcl::detail::WidgetOf(&form),
                      QPoint(header->sectionViewportPosition(1) + header->sectionSize(1) / 2,
                             header->height() / 2));
    EXPECT_EQ(image.pixelColor(centre), QColor(Qt::red));
}

TEST_F(ListViewTest, DoubleClickOnTheEmptyAreaRaisesOnDblClick) {
    int doubleClicks = 0;
    list->OnDblClick = [&](TObject*) { ++doubleClicks; };
    const QPoint empty(20, Tree()->viewport()->height() - 5);
    // Guards the point: if the rows reached this far down, the test would double-click an item
    // instead.
    ASSERT_FALSE(Tree()->indexAt(empty).isValid());
    MouseOnViewport(QEvent::MouseButtonPress, empty);
    MouseOnViewport(QEvent::MouseButtonRelease, empty);
    // Follows a press and a release, as in a real double click. Events sent by hand are not
    // combined into one by Qt.
    MouseOnViewport(QEvent::MouseButtonDblClick, empty);
    EXPECT_EQ(doubleClicks, 1);
}

TEST_F(ListViewTest, CustomDrawPaintsARowOnTheBrushColour) {
    list->OnCustomDrawItem = [](TCustomListView* sender, TListItem* item, TCustomDrawState,
                                bool& defaultDraw) {
        // The list still paints the row itself and takes over the brush colour that the handler
        // leaves on the canvas.
        defaultDraw = true;
        if (item->Caption() == "gamma")
            sender->Canvas()->Brush()->SetColor(0xF7F5EA);
    };
    const QImage image = guitest::Grab(&form);
    // Thirty pixels right of the cell's centre is still inside the 90-pixel column but away from
    // the text at its left, so the background is what gets read.
    const QPoint p =
        Tree()->viewport()->mapTo(vcl::detail::WidgetOf(list), RowCentre(2) + QPoint(30, 0));
    // A TColor holds blue, green and red from the high byte down: 0xF7F5EA is blue F7, green F5
    // and red EA, which QColor takes in the opposite order.
    EXPECT_EQ(QColor(image.pixel(p)), QColor(0xEA, 0xF5, 0xF7));
    const QPoint other =
        Tree()->viewport()->mapTo(vcl::detail::WidgetOf(list), RowCentre(1) + QPoint(30, 0));
    // The colour set for "gamma" must not spill over to its neighbour, which keeps the white
    // background.
    EXPECT_EQ(QColor(image.pixel(other)), QColor(255, 255, 255));
}
