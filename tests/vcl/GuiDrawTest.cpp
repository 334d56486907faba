// Drawing: the Win32 pixel rules, DrawText's ellipsis and prefixes, the
// mask-painting raster operation, and what a change repaints.

#include "GuiTestSupport.h"
#include "tests/support/PaintCounter.h"
#include "vcl/WidgetHost.h"

#include "vcl/ExtCtrls.h"
#include "vcl/Graphics.h"
#include "vcl/StdCtrls.h"

#include <gtest/gtest.h>

namespace {

// A bitmap of one colour (white: to draw on).
std::unique_ptr<TBitmap> FilledBitmap(int w, int h, TColor color = clWhite) {
    auto b = std::make_unique<TBitmap>();
    b->SetSize(w, h);
    b->Canvas()->Brush()->SetColor(color);
    // The right and bottom edges are exclusive, so (0, 0, w, h) covers the whole bitmap.
    b->Canvas()->FillRect(Rect(0, 0, w, h));
    return b;
}

} // namespace

TEST(GuiDraw, ShapesLeaveOutTheirRightAndBottomPixel) {
    auto b = FilledBitmap(12, 12);
    TCanvas* c = b->Canvas();
    c->Pen()->SetColor(clBlack);
    c->Brush()->SetColor(clRed);
    // Covers 1 to 4 on both axes: the black pen takes rows and columns 1 and 4, the red brush the
    // 2 to 3 inside, and 5 stays white.
    c->Rectangle(1, 1, 5, 5);
    c->Brush()->SetColor(clBlue);
    c->FillRect(Rect(6, 6, 8, 8));
    c->MoveTo(0, 10);
    // The end point is not drawn: x runs from 0 to 4 here, and y from 0 to 3 in the vertical line
    // below.
    c->LineTo(5, 10);
    c->MoveTo(11, 0);
    c->LineTo(11, 4);
    c->MoveTo(6, 0);
    c->LineTo(9, 3); // diagonal: (6,0) (7,1) (8,2), not (9,3)

    struct Case {
        int x, y;
        TColor expected;
    } cases[] = {
        {1, 1, clBlack},  {4, 4, clBlack},  {4, 1, clBlack},  {5, 5, clWhite},  {5, 1, clWhite},
        {2, 2, clRed},    {3, 3, clRed},    {6, 6, clBlue},   {7, 7, clBlue},   {8, 8, clWhite},
        {8, 6, clWhite},  {0, 10, clBlack}, {4, 10, clBlack}, {5, 10, clWhite}, {11, 3, clBlack},
        {11, 4, clWhite}, {8, 2, clBlack},  {9, 3, clWhite},
    };
    for (const Case& k : cases)
        EXPECT_EQ(c->Pixel(k.x, k.y), k.expected) << "at " << k.x << "," << k.y;
}

TEST(GuiDraw, RectangleWithoutPenFillsOnePixelLessAndFrame3DRings) {
    auto b = FilledBitmap(10, 10);
    TCanvas* c = b->Canvas();
    c->Pen()->SetStyle(psClear);
    c->Brush()->SetColor(clRed);
    // A clear pen draws no outline, yet the fill still stops short of where the outline would have
    // been: 0 to 2 is red, and row and column 3 keep the bitmap's white.
    c->Rectangle(0, 0, 4, 4);
    EXPECT_EQ(c->Pixel(2, 2), clRed);
    EXPECT_EQ(c->Pixel(3, 3), clWhite);

    auto f = FilledBitmap(6, 6);
    TRect r = Rect(0, 0, 6, 6);
    f->Canvas()->Pen()->SetStyle(psSolid);
    // Frame3D shrinks r in place by the ring's width of 1 on each side. The first colour takes the
    // top and left edges, the second the bottom and right ones with both shared corners.
    Frame3D(f->Canvas(), r, clRed, clBlue, 1);
    EXPECT_EQ(r, Rect(1, 1, 5, 5));
    EXPECT_EQ(f->Canvas()->Pixel(0, 0), clRed);
    EXPECT_EQ(f->Canvas()->Pixel(5, 0), clBlue) << "top-right corner belongs to the bottom colour";
    EXPECT_EQ(f->Canvas()->Pixel(0, 5), clBlue);
    EXPECT_EQ(f->Canvas()->Pixel(5, 5), clBlue);
    EXPECT_EQ(f->Canvas()->Pixel(2, 2), clWhite);
}

// The widths that force a cut or a wrap are measured on the canvas whose handle does the work, so
// they follow the font's real advances instead of fixed pixel counts.
class Ellipsis : public ::testing::Test {
protected:
    void SetUp() override {
        bitmap_.SetSize(10, 10);
        bitmap_.Canvas()->Font()->SetName("Liberation Sans");
        bitmap_.Canvas()->Font()->SetHeight(-12);
        dc_ = bitmap_.Canvas()->Handle();
    }
    int Width(const AnsiString& s) { return bitmap_.Canvas()->TextWidth(s); }
    TBitmap bitmap_;
    HDC dc_ = nullptr;
};

TEST_F(Ellipsis, EndModeKeepsTheLongestPrefixBeforeThreePeriods) {
    const AnsiString text = "Hello wonderful world";
    // The limit is exactly as wide as the expected result, so one more letter would overflow it.
    const int max = Width("Hello wonderf...");
    const AnsiString shown = EllipsizeText(dc_, text, max, DT_END_ELLIPSIS);
    EXPECT_EQ(shown, "Hello wonderf...");
    EXPECT_EQ(EllipsizeText(dc_, text, Width(text), DT_END_ELLIPSIS), text) << "fits: unchanged";
    EXPECT_EQ(shown.Pos("\xE2\x80\xA6"), 0) << "never the one-character ellipsis";
}

TEST_F(Ellipsis, WordModeCutsAtAWordBoundary) {
    const AnsiString text = "Hello wonderful world";
    // The limit has room for the "w" of "world", but word mode drops a word it cannot show whole
    // and ends after "wonderful".
    EXPECT_EQ(EllipsizeText(dc_, text, Width("Hello wonderful w..."), DT_WORD_ELLIPSIS),
              "Hello wonderful...");
    EXPECT_EQ(EllipsizeText(dc_, "Unbreakable", Width("Unbr..."), DT_WORD_ELLIPSIS), "Unbr...")
        << "a first word that does not fit is cut like the end";
}

TEST_F(Ellipsis, PathModeKeepsTheLastComponent) {
    const AnsiString path = "/usr/share/fonts/truetype/dejavu/file.ttf";
    const AnsiString shown =
        EllipsizeText(dc_, path, Width("/usr/share/.../file.ttf"), DT_PATH_ELLIPSIS);
    EXPECT_EQ(shown, "/usr/share/.../file.ttf");
    EXPECT_EQ(EllipsizeText(dc_, "C:\\Windows\\System32\\drivers\\x.sys", Width("C:\\W...\\x.sys"),
                            DT_PATH_ELLIPSIS),
              "C:\\W...\\x.sys");
}

TEST_F(Ellipsis, DrawTextHandlesAcceleratorPrefixesAndMeasuresLines) {
    // DT_CALCRECT draws nothing and writes the measured size into r, so r has to be set up afresh
    // before the next call.
    TRect r = Rect(0, 0, 500, 0);
    DrawText(dc_, "&File", r, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(r.Width(), Width("File"));
    r = Rect(0, 0, 500, 0);
    DrawText(dc_, "&File", r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(r.Width(), Width("&File"));
    r = Rect(0, 0, 500, 0);
    DrawText(dc_, "a&&b", r, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(r.Width(), Width("a&b"));

    const int lineHeight = bitmap_.Canvas()->TextHeight("W");
    // Exactly wide enough for "one two", so "three" wraps. The value returned is the height of the
    // text, hence two lines.
    r = Rect(0, 0, Width("one two"), 0);
    EXPECT_EQ(DrawText(dc_, "one two three", r, DT_CALCRECT | DT_WORDBREAK), 2 * lineHeight);
    r = Rect(0, 0, 500, 0);
    EXPECT_EQ(DrawText(dc_, "one\ntwo", r, DT_CALCRECT), 2 * lineHeight);
}

TEST(GuiDraw, MaskRasterOperationPaintsTheBrushWhereTheMonochromeSourceIsBlack) {
    TBitmap mono;
    mono.SetSize(3, 1);
    mono.SetMonochrome(true);
    mono.Canvas()->Brush()->SetColor(clWhite);
    mono.Canvas()->FillRect(Rect(0, 0, 3, 1));
    mono.Canvas()->SetPixel(1, 0, clNavy); // any colour but white becomes black

    auto dest = FilledBitmap(3, 1);
    dest->Canvas()->Brush()->SetColor(clLime);
    dest->Canvas()->FillRect(Rect(0, 0, 3, 1));
    dest->Canvas()->Brush()->SetColor(clRed);
    HDC dc = dest->Canvas()->Handle();
    // The operation computes ((P ^ D) & S) ^ D: the brush P where S is all ones, the old pixel D
    // where S is zero. A monochrome source takes the text colour for its black pixels and the
    // background colour for its white ones, so these two settings make S ones at x = 1, which
    // turns red, and zeros at 0 and 2, which stay lime. With the colours swapped the mask would be
    // inverted.
    SetTextColor(dc, RGB(255, 255, 255));
    SetBkColor(dc, RGB(0, 0, 0));
    ASSERT_TRUE(BitBlt(dc, 0, 0, 3, 1, mono.Canvas()->Handle(), 0, 0, ROP_DSPDxax));
    EXPECT_EQ(dest->Canvas()->Pixel(0, 0), clLime);
    EXPECT_EQ(dest->Canvas()->Pixel(1, 0), clRed);
    EXPECT_EQ(dest->Canvas()->Pixel(2, 0), clLime);
}

namespace {

// A label that counts its paints.
class CountingLabel : public TLabel {
public:
    using TLabel::TLabel;
    int paints = 0;
    void Paint() override {
        ++paints;
        TLabel::Paint();
    }
};

} // namespace

TEST(GuiDraw, OnlyTheLabelWhoseTextChangedRepaints) {
    TForm form(nullptr);
    form.SetBorderStyle(bsNone);
    form.SetBounds(0, 0, 200, 100);
    std::vector<CountingLabel*> labels;
    for (int i = 0; i < 3; ++i) {
        auto* label = new CountingLabel(&form);
        label->SetParent(&form);
        // With AutoSize on, a new caption could also change the bounds, and the repaint would not
        // come from the text alone.
        label->SetAutoSize(false);
        // Tops at 10, 35 and 60 with a height of 20 leave gaps of 5, so no label overlaps another
        // and is painted with it.
        label->SetBounds(10, 10 + 25 * i, 150, 20);
        label->SetCaption("0 Kbps");
        labels.push_back(label);
    }
    form.Show();
    // The first paints must be over before counting starts, or they would be taken for the
    // change's.
    ASSERT_TRUE(guitest::ProcessUntil([&] { return labels[2]->paints > 0; }));
    guitest::ProcessEvents();

    struct Step {
        const char* caption; // for the middle label
        int middlePaints;
    };
    // Each step starts from the caption the one before left: "0 Kbps" to "12 Kbps" paints once,
    // setting "12 Kbps" again paints nothing, and going back paints once.
    for (const Step step : {Step{"12 Kbps", 1}, Step{"12 Kbps", 0}, Step{"0 Kbps", 1}}) {
        for (CountingLabel* label : labels)
            label->paints = 0;
        labels[1]->SetCaption(step.caption);
        // A marker repaint after the change: once it is done, so is the change's.
        labels[0]->Invalidate();
        ASSERT_TRUE(guitest::ProcessUntil([&] { return labels[0]->paints > 0; }));
        EXPECT_EQ(labels[1]->paints, step.middlePaints) << step.caption;
        EXPECT_EQ(labels[2]->paints, 0) << step.caption << ": a label whose text stayed";
        EXPECT_EQ(labels[0]->paints, 1) << step.caption;
    }
}

namespace {

// A frame that leaves its background to the picture on it, as the pages do.
class PictureFrame : public TFrame {
public:
    using TFrame::TFrame;
    // Answering 1 without calling the base tells the sender that the background is done, so the
    // frame fills nothing under its picture.
    void WndProc(TMessage& message) override {
        if (message.Msg == WM_ERASEBKGND) {
            message.Result = 1;
            return;
        }
        TFrame::WndProc(message);
    }
};

} // namespace

// A frame whose picture covers all of it paints every pixel of its area, so
// a label changed on it repaints the frame and not the form under it. A
// picture that no longer covers it (smaller, or hidden) lets the form paint
// under it again, where it shows through.
TEST(GuiDraw, AFrameItsPictureCoversRepaintsWithoutTheFormUnderIt) {
    TForm form(nullptr);
    form.SetBorderStyle(bsNone);
    form.SetColor(clRed);
    form.SetBounds(0, 0, 200, 100);
    auto* frame = new PictureFrame(&form);
    frame->SetParent(&form);
    frame->SetBounds(10, 10, 120, 60);
    auto* background = new TImage(frame);
    background->SetParent(frame);
    background->SetBounds(0, 0, 120, 60);
    // The temporary bitmap dies at the end of this statement, so the picture must not go on using
    // the pointer it is given.
    background->Picture()->SetGraphic(FilledBitmap(120, 60, clBlue).get());
    auto* label = new TLabel(frame);
    label->SetParent(frame);
    label->SetTransparent(true);
    label->SetBounds(4, 4, 60, 16);
    label->SetCaption("0");
    int formPaints = 0;
    int framePaints = 0;
    // Attached before Show so that the first paint is counted, and declared after form so that
    // they are destroyed before it.
    testsupport::PaintCounter formCounter(vcl::detail::WidgetOf(&form), formPaints);
    testsupport::PaintCounter frameCounter(vcl::detail::WidgetOf(frame), framePaints);
    form.Show();
    ASSERT_TRUE(guitest::ProcessUntil([&] { return framePaints > 0; }));
    guitest::ProcessEvents();

    // Events are drained after the frame has painted, so that a form paint arriving a little later
    // is counted too.
    const auto changeLabel = [&](const char* caption) {
        formPaints = framePaints = 0;
        label->SetCaption(caption);
        EXPECT_TRUE(guitest::ProcessUntil([&] { return framePaints > 0; })) << caption;
        guitest::ProcessEvents();
    };
    for (const char* caption : {"1", "22"}) {
        changeLabel(caption);
        EXPECT_EQ(formPaints, 0) << caption << ": the form painted under the covered frame";
    }
    // (100,50) on the form is (90,40) in the frame: inside the 120 wide picture but outside the 60
    // wide one set below, so its colour tells whether the picture or the red form shows there.
    EXPECT_EQ(guitest::Grab(&form).pixel(100, 50), QColor(Qt::blue).rgb());

    background->Picture()->SetGraphic(FilledBitmap(60, 60, clBlue).get());
    changeLabel("3");
    EXPECT_GT(formPaints, 0) << "half covered";
    EXPECT_EQ(guitest::Grab(&form).pixel(100, 50), QColor(Qt::red).rgb());

    background->Picture()->SetGraphic(FilledBitmap(120, 60, clBlue).get());
    changeLabel("4"); // painted once with the picture, the frame covers itself again
    changeLabel("5");
    EXPECT_EQ(formPaints, 0) << "covered again";
    background->Hide();
    changeLabel("6");
    EXPECT_GT(formPaints, 0) << "picture hidden";
    EXPECT_EQ(guitest::Grab(&form).pixel(100, 50), QColor(Qt::red).rgb());
}
