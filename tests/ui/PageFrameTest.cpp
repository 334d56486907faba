// The page framework: texts from the string file, label pairs, mark
// pictures on pages and the caller page of the wizard's moves.

#include "UiTestSupport.h"

#include "ui/PropertyPageFrameUnit.h"
#include "vcl/ComCtrls.h"

namespace {

using PageFrame = uitest::IniFixture;
using uitest::Make;

} // namespace

// Builds property pages in memory, gives them child controls through Make, and checks what the
// page does to those controls: captions read from the string file, two labels laid out on one
// line, and mark pictures placed beside a control. Each child belongs to its page, so the page on
// the stack must outlive every use of the pointers. The caller-page test uses no fixture, since it
// only passes page pointers between pages.
TEST_F(PageFrame, LoadTextsByKindOfControl) {
    WriteStrings("[FrameSurvey]\n"
                 "LbTitle=Site survey\n"
                 "CbAuto=Scan on entry\n"
                 "PnList=Networks\n"
                 "RbAll=All networks\n"
                 "LvSite_Col0=SSID\n"
                 "LvSite_Col2=Signal\n"
                 "LbInner=Changed\n");
    TPropertyPageFrame page(nullptr);
    auto* title = Make<TLabel>(&page, &page, "LbTitle");
    title->SetCaption("Title");
    auto* check = Make<TCheckBox>(&page, &page, "CbAuto");
    auto* panel = Make<TPanel>(&page, &page, "PnList");
    auto* radio = Make<TRadioButton>(&page, &page, "RbAll");
    radio->SetCaption("All");
    auto* list = Make<TListView>(&page, &page, "LvSite");
    // The file has texts for columns 0 and 2 only, so the middle column shows what happens when a
    // key is absent.
    for (const char* caption : {"Name", "Channel", "Level"})
        list->Columns()->Add()->SetCaption(caption);
    // The inner label belongs to the nested page, not to the outer one. Its key stands in the
    // section being loaded, yet its caption must stay, so loading must not descend into nested
    // pages.
    auto* nested = Make<TPropertyPageFrame>(&page, &page, "FrameInner");
    auto* inner = Make<TLabel>(nested, nested, "LbInner");
    inner->SetCaption("Inner");

    page.LoadTexts("FrameSurvey");
    EXPECT_EQ(title->Caption(), "Site survey");
    EXPECT_EQ(check->Caption(), "Scan on entry");
    EXPECT_EQ(panel->Caption(), "Networks");
    // RbAll has a text in the file too, but radio buttons keep the caption they were given.
    EXPECT_EQ(radio->Caption(), "All");
    EXPECT_EQ(list->Columns()->Items(0)->Caption(), "SSID");
    EXPECT_EQ(list->Columns()->Items(1)->Caption(), "Channel");
    EXPECT_EQ(list->Columns()->Items(2)->Caption(), "Signal");
    EXPECT_EQ(inner->Caption(), "Inner");
}

TEST_F(PageFrame, LabelPairFillsTheLineToTheRightEdge) {
    TPropertyPageFrame page(nullptr);
    auto* label = Make<TLabel>(&page, &page, "LbChannel");
    label->SetAutoSize(false);
    label->SetBounds(20, 30, 200, 13);
    label->SetCaption("Channel:");
    auto* value = Make<TLabel>(&page, &page, "LbChannelValue");
    value->SetAutoSize(false);
    value->SetBounds(100, 30, 10, 13);

    // The last argument is a right edge, not a width. With a text 50 pixels wide, the label
    // becomes 56 wide, the value starts at 20 + 56 = 76 and is 321 - 76 = 245 wide.
    page.AlignLabelPair(label, value, 321);
    // The canvas must measure in the label's own font, or the expected width could come from
    // another one.
    label->Canvas()->SetFont(*label->Font());
    const int text = label->Canvas()->TextWidth("Channel:");
    EXPECT_EQ(label->Width(), text + 6);
    EXPECT_EQ(value->Left(), 20 + text + 6);
    EXPECT_EQ(value->Width(), 321 - value->Left());
    EXPECT_EQ(value->Top(), 30);
}

TEST_F(PageFrame, MarkOnAHiddenPageCopiesTheControlsOwnFlag) {
    TPropertyPageFrame page(nullptr);
    ASSERT_FALSE(page.Visible());
    EXPECT_EQ(page.BoundsRect(), Bounds(0, 0, 331, 167));
    auto* shown = Make<TLabel>(&page, &page, "LbShown");
    shown->SetAutoSize(false);
    shown->SetBounds(30, 10, 50, 13);
    auto* hidden = Make<TLabel>(&page, &page, "LbHidden");
    hidden->SetVisible(false);
    TImage source(nullptr);
    TBitmap mark;
    mark.SetSize(6, 9);
    source.Picture()->SetGraphic(&mark);

    TImage* a = page.AddMarkImage(shown, &source);
    TImage* b = page.AddMarkImage(hidden, &source);
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a->Visible());
    EXPECT_FALSE(b->Visible());
    EXPECT_EQ(a->Owner(), &page);
    // The mark ends 6 pixels before the label, 30 - 6 - 6 = 18, and is centred on its height, 10 +
    // (13 - 9) / 2 = 12.
    EXPECT_EQ(a->BoundsRect(), Bounds(18, 12, 6, 9));
}

TEST(PageProtocol, CallerPageFollowsForwardAndBackMoves) {
    TPropertyPageFrame a(nullptr), b(nullptr), c(nullptr);
    // Forward entry remembers the page left; a backward leave forgets it.
    EXPECT_TRUE(b.EnterPage(&a, pdForward, 0));
    EXPECT_EQ(b.CallerPage(), &a);
    // Entering back or by a tab switch keeps it.
    EXPECT_TRUE(b.EnterPage(&c, pdBack, 0));
    EXPECT_EQ(b.CallerPage(), &a);
    EXPECT_TRUE(b.EnterPage(&c, pdSwitch, pfNoScan));
    EXPECT_EQ(b.CallerPage(), &a);
    // Leaving forward or by a switch keeps it too.
    EXPECT_TRUE(b.LeavePage(nullptr, pdForward, pfEdit));
    EXPECT_TRUE(b.LeavePage(&c, pdSwitch, 0));
    EXPECT_EQ(b.CallerPage(), &a);
    EXPECT_TRUE(b.LeavePage(nullptr, pdBack, 0));
    EXPECT_EQ(b.CallerPage(), nullptr);
    // Being named as the other page in a move leaves a page's own caller untouched.
    EXPECT_EQ(c.CallerPage(), nullptr);
}
