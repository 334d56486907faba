// Controls: own and effective state, painting order, input routing, guarded
// handlers.

#include "GuiTestSupport.h"
#include "vcl/WidgetHost.h"

#include "vcl/ExtCtrls.h"
#include "vcl/StdCtrls.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QMouseEvent>
#include <QRawFont>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Delivers the event directly and returns after it has been handled, so tests can check results at
// once. The position is in the widget's own coordinates and the global one is derived from it.
void SendMouse(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton button = Qt::LeftButton) {
    // Qt wants the buttons held after the event: a press includes its button, a release no longer
    // does, and the moves sent here are made with none held.
    const Qt::MouseButtons buttons =
        type == QEvent::MouseButtonRelease || type == QEvent::MouseMove ? Qt::NoButton : button;
    QMouseEvent e(type, QPointF(p), w->mapToGlobal(QPointF(p)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

void ClickAt(QWidget* w, QPoint p) {
    SendMouse(w, QEvent::MouseButtonPress, p);
    SendMouse(w, QEvent::MouseButtonRelease, p);
}

QColor PixelAt(const QImage& image, int x, int y) {
    return QColor(image.pixel(x, y));
}

} // namespace

// Visible and Enabled report what was set on the control itself, while Showing and CanFocus also
// depend on its parents. The edit sits in a panel in a form, and each step changes only a parent.
TEST(GuiControls, VisibleAndEnabledAreOwnFlagsShowingAndCanFocusEffective) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 200, 200);
    auto* panel = new TPanel(&form);
    panel->SetParent(&form);
    auto* edit = new TEdit(&form);
    edit->SetParent(panel);

    EXPECT_TRUE(edit->Visible());
    EXPECT_FALSE(edit->Showing()) << "the form is hidden";
    form.Show();
    EXPECT_TRUE(edit->Showing());
    EXPECT_TRUE(edit->CanFocus());

    panel->SetEnabled(false);
    EXPECT_TRUE(edit->Enabled());
    // The Qt widget is disabled along with its parent although the edit's own flag stays true.
    EXPECT_FALSE(vcl::detail::WidgetOf(edit)->isEnabled());
    EXPECT_FALSE(edit->CanFocus());
    // Asking for the focus where CanFocus is false throws, so callers have to check first.
    EXPECT_THROW(edit->SetFocus(), EInvalidOperation);

    panel->SetEnabled(true);
    panel->Hide();
    EXPECT_TRUE(edit->Visible());
    EXPECT_FALSE(edit->Showing());
    EXPECT_FALSE(edit->CanFocus());
}

// Click called from code does not look at the enabled state, nor does the form have to be shown.
// It runs the handler and hands the button's modal result to the form.
TEST(GuiControls, ClickRunsOnClickOnADisabledButtonAndSetsTheModalResult) {
    TForm form(nullptr);
    auto* button = new TButton(&form);
    button->SetParent(&form);
    int clicks = 0;
    button->OnClick = [&](TObject* sender) {
        EXPECT_EQ(sender, button);
        ++clicks;
    };
    button->SetModalResult(mrOk);
    button->SetEnabled(false);
    button->Click();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(form.ModalResult(), mrOk);
}

// Two rules decide the pixels. The panel, a windowed control, covers the paint box and the image
// whatever the order of creation; among the graphic controls the later one lies on top unless it
// is sent to the back.
TEST(GuiControls, GraphicControlsLieUnderWindowedOnesAndFollowTheirOwnOrder) {
    TForm form(nullptr);
    form.SetBorderStyle(bsNone);
    form.SetBounds(0, 0, 100, 100);
    form.SetColor(clWhite);
    auto* panel = new TPanel(&form);
    panel->SetParent(&form);
    panel->SetBevelOuter(bvNone);
    panel->SetBounds(10, 10, 30, 30);
    panel->SetColor(clRed);
    // Created after the panel, yet painted under it.
    auto* box = new TPaintBox(&form);
    box->SetParent(&form);
    box->SetBounds(0, 0, 100, 100);
    box->OnPaint = [box](TObject*) {
        box->Canvas()->Brush()->SetColor(clBlue);
        box->Canvas()->FillRect(box->ClientRect());
    };
    // A background picture created last but sent to the back.
    auto* background = new TImage(&form);
    background->SetParent(&form);
    background->SetBounds(0, 0, 100, 100);
    TBitmap green;
    green.SetSize(100, 100);
    green.Canvas()->Brush()->SetColor(clLime);
    green.Canvas()->FillRect(Rect(0, 0, 100, 100));
    background->Picture()->SetGraphic(&green);
    background->SendToBack();
    form.Show();

    const QImage image = guitest::Grab(&form);
    // The panel covers 10 to 39 both ways, so 20,20 is its red. 60,60 lies outside it, where the
    // blue box covers the green picture.
    EXPECT_EQ(PixelAt(image, 20, 20), QColor(255, 0, 0));
    EXPECT_EQ(PixelAt(image, 60, 60), QColor(0, 0, 255));

    // Hiding the box uncovers the picture, which proves it was there beneath and not simply
    // missing.
    box->Hide();
    const QImage without = guitest::Grab(&form);
    EXPECT_EQ(PixelAt(without, 60, 60), QColor(0, 255, 0));
}

TEST(GuiControls, ErasesWithItsColourUnlessItsWindowProcAnswersTheErase) {
    // System colours are looked up in a table of their own, while a plain 0x00BBGGRR value passes
    // through unchanged.
    EXPECT_EQ(ColorToRGB(clBtnFace), RGB(212, 208, 200));
    EXPECT_EQ(ColorToRGB(clWindow), RGB(255, 255, 255));
    EXPECT_EQ(ColorToRGB(0x00336699), 0x00336699u);

    TForm form(nullptr);
    form.SetBorderStyle(bsNone);
    form.SetBounds(0, 0, 60, 60);
    form.SetColor(0x0000FF); // 0x00BBGGRR: red
    auto* frame = new TFrame(&form);
    frame->SetParent(&form);
    frame->SetBounds(0, 0, 30, 30);
    frame->SetColor(clBlue);
    form.Show();
    QImage image = guitest::Grab(&form);
    EXPECT_EQ(PixelAt(image, 50, 50), QColor(255, 0, 0));
    EXPECT_EQ(PixelAt(image, 10, 10), QColor(0, 0, 255));

    // The old procedure is kept by value, because the assignment below overwrites the member. All
    // other messages must still go through it or the frame would stop working.
    const TWndMethod inherited = frame->WindowProc;
    frame->WindowProc = [inherited](TMessage& m) {
        if (m.Msg == WM_ERASEBKGND) {
            // A result of 1 says the erase is done. Nothing was filled, so the form's red stays
            // visible where the frame's blue was.
            m.Result = 1;
            return;
        }
        inherited(m);
    };
    frame->Invalidate();
    vcl::detail::WidgetOf(frame)->update();
    image = guitest::Grab(&form);
    EXPECT_EQ(PixelAt(image, 10, 10), QColor(255, 0, 0)) << "nothing erased the frame";
}

TEST(GuiControls, NegativeFontHeightIsThePixelSize) {
    TForm form(nullptr);
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    edit->Font()->SetName("Tahoma");
    // A negative height gives the character size in pixels, so -13 becomes 13. Changing the font
    // also ends its inheritance from the parent, as ParentFont shows.
    edit->Font()->SetHeight(-13);
    EXPECT_EQ(vcl::detail::WidgetOf(edit)->font().pixelSize(), 13);
    EXPECT_FALSE(edit->ParentFont());

    TFont font;
    font.SetSize(8);
    // At 96 dots per inch 8 points are 8 * 96 / 72 = 10.67 pixels, rounded to 11 and kept as a
    // negative height. Reading the size back must give 8 again despite the rounding.
    EXPECT_EQ(font.Height(), -11);
    EXPECT_EQ(font.Size(), 8);

    // The families the system names: Arial resolves to Liberation Sans, and
    // Tahoma is the fonts-wine face when that package is there. The program's
    // own fonts are registered when text is first measured or drawn.
    TBitmap measuring;
    measuring.SetSize(1, 1);
    EXPECT_GT(measuring.Canvas()->TextWidth("x"), 0);
    EXPECT_EQ(QFontInfo(QFont("Arial")).family(), "Liberation Sans");
    if (QFile::exists("/usr/share/wine/fonts/tahoma.ttf")) {
        EXPECT_EQ(QFontInfo(QFont("Tahoma")).family(), "Tahoma");
    }
}

// The program's fonts are handed to fontconfig while Qt starts; Qt empties
// fontconfig's application fonts whenever it rebuilds its font list, and
// they must come back each time.
TEST(GuiControls, ProgramFontsOutliveARebuiltFontList) {
    const QString tahoma = QStringLiteral("/usr/share/wine/fonts/tahoma.ttf");
    const QString other =
        QStringLiteral("/usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf");
    // The test needs two real font files, one to look for and one to add, and is skipped where
    // either is missing.
    if (!QFile::exists(tahoma) || !QFile::exists(other))
        GTEST_SKIP() << "fonts-wine or fonts-liberation missing";
    EXPECT_EQ(QFontInfo(QFont("Tahoma")).family(), "Tahoma");
    // Adding and later removing an unrelated font both change Qt's font list; Tahoma is looked up
    // after each. The id is needed for the removal, and -1 means the font was not loaded.
    const int id = QFontDatabase::addApplicationFont(other);
    ASSERT_NE(id, -1);
    EXPECT_EQ(QFontInfo(QFont("Tahoma")).family(), "Tahoma") << "lost when a font was added";
    EXPECT_TRUE(QFontDatabase::removeApplicationFont(id));
    EXPECT_EQ(QFontInfo(QFont("Tahoma")).family(), "Tahoma") << "lost when a font was removed";
}

// DejaVu Sans stands in for Tahoma only where Tahoma is missing: a
// substitute would make Qt sort every installed font for fallbacks when it
// first loads Tahoma, on the way to the first window. A character Tahoma
// lacks still comes from a fallback font.
TEST(GuiControls, TahomaIsSubstitutedOnlyWhereItIsMissing) {
    if (!QFile::exists(QStringLiteral("/usr/share/wine/fonts/tahoma.ttf"))) {
        EXPECT_EQ(QFont::substitutes("Tahoma"), QStringList{"DejaVu Sans"});
        return;
    }
    EXPECT_TRUE(QFont::substitutes("Tahoma").isEmpty());
    // A single character gives a single glyph run, and the run's raw font tells which font really
    // supplied it, whatever the QFont asked for.
    QTextLayout layout(QString(QChar(0x2603)), QFont("Tahoma"));
    // Lines can be created only between beginLayout and endLayout, and without a line there would
    // be no glyph runs to inspect.
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    ASSERT_EQ(runs.size(), 1);
    EXPECT_NE(runs[0].rawFont().familyName(), "Tahoma") << "no fallback for a missing character";
    // Glyph 0 is the font's missing-character box, so any other index means the fallback font
    // really has the character.
    EXPECT_NE(runs[0].glyphIndexes().value(0), 0u);
}

namespace {

// Notes what passes through two virtual methods and then hands each call on to TLabel, so the
// label under test still measures, draws and reacts normally.
class RecordingLabel : public TLabel {
public:
    using TLabel::TLabel;
    std::vector<UINT> drawFlags;
    std::vector<UINT> messages;
    void DoDrawText(TRect& rect, UINT flags) override {
        drawFlags.push_back(flags);
        TLabel::DoDrawText(rect, flags);
    }
    void Dispatch(TMessage& m) override {
        // Only these two are kept, so a test can compare the whole list without other messages
        // getting in.
        if (m.Msg == CM_MOUSEENTER || m.Msg == CM_MOUSELEAVE)
            messages.push_back(m.Msg);
        TLabel::Dispatch(m);
    }
};

} // namespace

TEST(GuiControls, LabelMeasuresAndDrawsThroughItsDoDrawTextHook) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 200, 100);
    auto* label = new RecordingLabel(&form);
    label->SetParent(&form);
    // With automatic sizing the label would shrink to its text and leave nothing to centre; the
    // fixed 100 by 40 makes the vertical layout matter.
    label->SetAutoSize(false);
    label->SetBounds(10, 10, 100, 40);
    label->SetLayout(tlCenter);
    label->SetShowAccelChar(false);
    label->SetCaption("Caption");
    form.Show();
    // Drops the calls made while the form was being shown, so that index 0 is the first call of
    // the repaint.
    label->drawFlags.clear();
    label->Repaint();
    guitest::ProcessEvents();
    // An assertion rather than an expectation, as the next lines index the first two entries.
    ASSERT_GE(label->drawFlags.size(), 2u);
    EXPECT_TRUE(label->drawFlags[0] & DT_CALCRECT) << "centring measures first";
    EXPECT_FALSE(label->drawFlags[1] & DT_CALCRECT);
    EXPECT_TRUE(label->drawFlags[1] & DT_EXPANDTABS);

    label->SetAutoSize(true);
    // The canvas must carry the label's font before measuring, or the extent would be that of
    // another font and not match the automatic size.
    label->Canvas()->SetFont(*label->Font());
    const TSize extent = label->Canvas()->TextExtent("Caption");
    EXPECT_EQ(label->Width(), extent.cx);
    EXPECT_EQ(label->Height(), extent.cy);
}

TEST(GuiControls, MouseInputOverAGraphicControlReachesIt) {
    TForm form(nullptr);
    form.SetBorderStyle(bsNone);
    form.SetBounds(0, 0, 200, 100);
    auto* label = new RecordingLabel(&form);
    label->SetParent(&form);
    label->SetAutoSize(false);
    label->SetBounds(50, 20, 80, 30);
    int clicks = 0;
    // Starts at a point the click cannot produce, so a handler that never ran is told apart from
    // one that got 0,0.
    TPoint down{-1, -1};
    label->OnClick = [&](TObject*) { ++clicks; };
    label->OnMouseDown = [&](TObject*, TMouseButton b, TShiftState s, int x, int y) {
        EXPECT_EQ(b, mbLeft);
        EXPECT_TRUE(s.Contains(ssLeft));
        down = {x, y};
    };
    form.Show();
    // The events go to the form's widget, and the form has to find the label under the point. The
    // label starts at 50,20, so the form's 60,30 reaches it as 10,10.
    QWidget* w = vcl::detail::WidgetOf(&form);
    SendMouse(w, QEvent::MouseMove, {60, 30});
    ClickAt(w, {60, 30});
    // Moving off the label produces the leave message that completes the expected pair.
    SendMouse(w, QEvent::MouseMove, {5, 5});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(down, (TPoint{10, 10}));
    EXPECT_EQ(label->messages, (std::vector<UINT>{CM_MOUSEENTER, CM_MOUSELEAVE}));

    // Press on the label, release elsewhere: no click.
    SendMouse(w, QEvent::MouseButtonPress, {60, 30});
    SendMouse(w, QEvent::MouseButtonRelease, {5, 5});
    EXPECT_EQ(clicks, 1);
}

TEST(GuiControls, AnExceptionFromAHandlerIsShownAndTheProgramCarriesOn) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 100, 50);
    auto* button = new TButton(&form);
    button->SetParent(&form);
    int clicks = 0;
    button->OnClick = [&](TObject*) {
        ++clicks;
        // The first click throws the class library's own exception and the second a standard one,
        // so both kinds of handling are covered.
        if (clicks == 1)
            throw EConvertError("'x' is not a valid integer value");
        throw std::runtime_error("plain failure");
    };
    form.Show();
    // Clears messages recorded earlier, because the whole list is compared at the end.
    guitest::Shown().Reset();
    const QPoint centre = vcl::detail::WidgetOf(button)->rect().center();
    ClickAt(vcl::detail::WidgetOf(button), centre);
    // This click reaches the handler only if the first exception was caught on its way out and
    // left the button working.
    ClickAt(vcl::detail::WidgetOf(button), centre);
    EXPECT_EQ(clicks, 2);
    // Both messages are shown with a full stop added to the exception's text.
    EXPECT_EQ(guitest::Shown().texts,
              (std::vector<std::string>{"'x' is not a valid integer value.", "plain failure."}));
}
