// The ellipsis label, the three-state label's mouse states and its lowered
// text, and the paint panel.

#include "ControlsTestSupport.h"
#include "vcl/WidgetHost.h"

#include "controls/EllipsisLabel.h"
#include "controls/PaintPanel.h"
#include "controls/TrifaceLabel.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using ctltest::At;
using ctltest::PaintGraphic;

namespace {

// TColor keeps red in its low byte, so kOver is pure red and kDown pure green. All three differ,
// so a font left in the wrong state's colour fails the comparison.
constexpr TColor kNormal = 0x505050;
constexpr TColor kOver = 0x0000FF;
constexpr TColor kDown = 0x00FF00;

// AutoSize goes off before the bounds and the caption are set, so the caption cannot resize the
// label. The tests rely on a picture of exactly w by h pixels when they compare, copy and count.
template <class Label> std::unique_ptr<Label> MakeLabel(const char* caption, int w, int h) {
    auto l = std::make_unique<Label>(nullptr);
    l->SetAutoSize(false);
    l->SetBounds(0, 0, w, h);
    l->SetColor(clWhite);
    l->SetCaption(caption);
    return l;
}

// Only exact matches count: a pixel blended from text and background belongs to neither colour.
int CountColor(const QImage& image, TColor color) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += At(image, x, y) == color ? 1 : 0;
    return n;
}

// Pixels of text drawn on the white background.
int CountInk(const QImage& image) {
    // Everything that is not exactly white is ink, including the soft edges of smoothed letters. A
    // blank label therefore gives 0.
    return image.width() * image.height() - CountColor(image, clWhite);
}

} // namespace

TEST(EllipsisLabel, EndEllipsisCutsTheTextWithThreePeriods) {
    const char* text = "Wireless network adapter driver";
    auto cut = MakeLabel<TEllipsisLabel>(text, 70, 16);
    cut->SetEllipsisEnd(true);

    // The text is measured on the label's canvas, so the canvas must have the label's font first.
    // With another font the cut could fall at a different letter than in the painted label.
    cut->Canvas()->SetFont(*cut->Font());
    const AnsiString shown = EllipsizeText(cut->Canvas()->Handle(), text, 70, DT_END_ELLIPSIS);
    // AnsiString counts from 1, so for a length of 10 this takes characters 8 to 10. Text that
    // fitted into 70 pixels would have no periods, and the comparison below would prove nothing.
    ASSERT_EQ(shown.SubString(shown.Length() - 2, 3), "...");
    auto expected = MakeLabel<TEllipsisLabel>(shown.c_str(), 70, 16);
    // The expected label gets the shortened text as its plain caption, so equal pictures mean that
    // the paint cut at the same letter.
    EXPECT_EQ(PaintGraphic(cut.get()), PaintGraphic(expected.get()));

    // Without the property the text is clipped, not shortened.
    auto clipped = MakeLabel<TEllipsisLabel>(text, 70, 16);
    EXPECT_NE(PaintGraphic(clipped.get()), PaintGraphic(expected.get()));
    auto wide = MakeLabel<TEllipsisLabel>(text, 400, 16);
    // The left 70 columns of a much wider label show what plain clipping must leave.
    EXPECT_EQ(PaintGraphic(clipped.get()), PaintGraphic(wide.get()).copy(0, 0, 70, 16));
}

namespace {

// A failed case prints these as integers counted from enter = 0, so "0 2" stands for enter, downL.
enum class Ev { enter, leave, downL, downR, upIn, upOut, move, moveHeld };

// Perform hands the message straight to the label without the queue, so the new state can be read
// as soon as this returns.
void Send(TTrifaceLabel* l, Ev e) {
    switch (e) {
    case Ev::enter:
        l->Perform(CM_MOUSEENTER, 0, 0);
        break;
    case Ev::leave:
        l->Perform(CM_MOUSELEAVE, 0, 0);
        break;
    case Ev::downL:
        l->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        break;
    case Ev::downR:
        l->Perform(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
        break;
    case Ev::upIn:
        l->Perform(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        break;
    case Ev::upOut:
        // x = 500 is far outside the 40-pixel label, which makes this a release away from it; (5,
        // 5) in the other button events is inside.
        l->Perform(WM_LBUTTONUP, 0, MAKELPARAM(500, 5));
        break;
    case Ev::move:
        l->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(6, 6));
        break;
    case Ev::moveHeld:
        // The held button is reported only through the key flags, so this can arrive at a label
        // that never saw the press.
        l->Perform(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(6, 6));
        break;
    }
}

} // namespace

TEST(TrifaceLabel, MouseStateMachine) {
    using enum Ev;
    // State 0 is at rest, 1 is under the mouse and 2 is pressed. For enter, downL, leave, upOut
    // the states are 1, 2, 2, 0: the leave is ignored while pressed, and the release outside ends
    // at rest.
    struct Case {
        std::vector<Ev> events;
        int state;
    } cases[] = {
        {{}, 0},
        {{enter}, 1},
        {{enter, leave}, 0},
        {{enter, downL}, 2},
        {{enter, downL, leave}, 2}, // stays down while pressed
        {{enter, downL, leave, upOut}, 0},
        {{enter, downL, upIn}, 1},
        {{move}, 1},
        {{moveHeld}, 2},
        {{enter, moveHeld}, 1}, // moves change only the state at rest
        {{downR}, 0},
        {{enter, downR}, 1},
        {{enter, downL, enter}, 2},
        {{enter, leave, leave}, 0},
    };
    for (const Case& c : cases) {
        // Each case gets a new label, so no state carries over from the case before.
        auto l = MakeLabel<TTrifaceLabel>("Tab", 40, 20);
        // Font colours are numbered from 1 but states from 0, so state 2 shows colour 3.
        l->SetFontCr(1, kNormal);
        l->SetFontCr(2, kOver);
        l->SetFontCr(3, kDown);
        // The case without events sends nothing to the label, so its font gets the rest colour
        // here.
        l->Font()->SetColor(kNormal);
        std::string trace;
        for (Ev e : c.events) {
            Send(l.get(), e);
            trace += std::to_string(int(e)) + " ";
        }
        EXPECT_EQ(l->MouseState(), c.state) << trace;
        const TColor colours[] = {kNormal, kOver, kDown};
        EXPECT_EQ(l->Font()->Color(), colours[c.state]) << trace;
    }
}

TEST(TrifaceLabel, TextLowersByOffsetTopAndIsCutAtTheBottom) {
    auto l = MakeLabel<TTrifaceLabel>("Link", 50, 40);
    l->SetFontCr(1, kOver);
    EXPECT_GT(CountInk(PaintGraphic(l.get())), 0);
    EXPECT_EQ(l->Font()->Color(), kOver); // the paint follows the new colour

    // Measuring ignores the offset.
    TRect plain = l->ClientRect();
    // DT_CALCRECT sizes the rectangle to the text instead of drawing, so both calls can be
    // compared as plain rectangles.
    l->DoDrawText(plain, DT_CALCRECT);
    // An offset equal to the label's height puts the first text row just below the last visible
    // one.
    l->SetOffsetTop(40);
    TRect lowered = l->ClientRect();
    l->DoDrawText(lowered, DT_CALCRECT);
    EXPECT_EQ(lowered, plain);

    // The whole text falls below a 40-pixel label.
    EXPECT_EQ(CountInk(PaintGraphic(l.get())), 0);
    // Rows 40 to 59 are now visible, so ink must appear there while the top 40 rows stay blank.
    l->SetHeight(60);
    const QImage img = PaintGraphic(l.get());
    EXPECT_GT(CountInk(img), 0);
    EXPECT_EQ(CountInk(img.copy(0, 0, 50, 40)), 0);
}

TEST(PaintPanel, OnPaintDoesAllThePainting) {
    ctltest::FormFixture fixture;
    // The panel is declared after the fixture and so is destroyed first, while its parent form
    // still exists.
    TPaintPanel panel(nullptr);
    panel.SetParent(fixture.Form());
    panel.SetBounds(10, 10, 60, 30);
    panel.SetColor(0x00A000);
    panel.SetCaption("Caption");
    ctltest::ProcessEvents();
    auto grab = [&] {
        ctltest::ProcessEvents();
        return vcl::detail::WidgetOf(&panel)->grab().toImage().convertToFormat(
            QImage::Format_RGB32);
    };
    // The panel's own painting: a raised bevel and the caption.
    QImage img = grab();
    EXPECT_EQ(At(img, 0, 0), static_cast<TColor>(ColorToRGB(clBtnHighlight)));

    int calls = 0;
    // The handler draws nothing, so whatever else appears in the picture was painted by the panel
    // itself.
    panel.OnPaint = [&](TObject* sender) {
        EXPECT_EQ(sender, &panel);
        ++calls;
    };
    panel.Invalidate();
    img = grab();
    // The number of paints is not fixed, since both the pending events and the grab can cause one.
    EXPECT_GT(calls, 0);
    // No bevel and no caption: only the erased background.
    EXPECT_EQ(CountColor(img, 0x00A000), 60 * 30);
}
