// The colour button: plain face pixels, caption and glyph placement, the
// embossed disabled caption, and double clicks.

#include "ControlsTestSupport.h"
#include "vcl/WidgetHost.h"

#include "vcl/ImgList.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <gtest/gtest.h>

using ctltest::At;
using ctltest::DrawButton;

namespace {

constexpr TColor kFace = 0x808080;
constexpr TColor kHi = 0x00FF00;
constexpr TColor kLo = 0xFF0000;
constexpr TColor kFrame = 0x000000; // clWindowFrame in the fixed table

std::unique_ptr<TColorButton> MakeButton(int w = 20, int h = 12) {
    auto b = std::make_unique<TColorButton>(nullptr);
    b->SetBounds(0, 0, w, h);
    b->SetColor(kFace);
    b->SetColorHi(kHi);
    b->SetColorLo(kLo);
    return b;
}

// The raised face of an unfocused button, pixel by pixel.
TColor RaisedPixel(int x, int y, int w, int h) {
    if (x == w - 1 || y == h - 1)
        return kFrame;
    if (y == 0 || x == 0)
        return kHi;
    if (y == h - 2 || x == w - 2)
        return kLo;
    return kFace;
}

// Pixels inside the frame whose colour leans to one channel (0 red, 1
// green, 2 blue), which text antialiasing keeps.
int CountLeaning(const QImage& image, int channel) {
    int n = 0;
    for (int y = 2; y < image.height() - 2; ++y)
        for (int x = 2; x < image.width() - 2; ++x) {
            const QRgb c = image.pixel(x, y);
            const int v[3] = {qRed(c), qGreen(c), qBlue(c)};
            n += v[channel] > v[(channel + 1) % 3] + 40 && v[channel] > v[(channel + 2) % 3] + 40;
        }
    return n;
}

} // namespace

TEST(ColorButton, RaisedFaceHasHighlightFrameAndInnerShadow) {
    auto b = MakeButton();
    const QImage img = DrawButton(b.get(), 0);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(At(img, x, y), RaisedPixel(x, y, 20, 12)) << x << "," << y;
}

TEST(ColorButton, PressedAndFocusedFaces) {
    auto b = MakeButton();
    // Focused and pressed: window-frame outline, then a flat face framed in
    // the shadow colour.
    QImage img = DrawButton(b.get(), ODS_FOCUS | ODS_SELECTED);
    EXPECT_EQ(At(img, 0, 0), kFrame);
    EXPECT_EQ(At(img, 19, 11), kFrame);
    EXPECT_EQ(At(img, 1, 1), kLo);
    EXPECT_EQ(At(img, 18, 10), kLo);
    EXPECT_EQ(At(img, 2, 2), kFace);
    EXPECT_EQ(At(img, 17, 9), kFace);

    // Focused without a caption: the outline, but no dotted focus rectangle.
    img = DrawButton(b.get(), ODS_FOCUS);
    EXPECT_EQ(At(img, 0, 5), kFrame);
    for (int x = 4; x < 16; ++x)
        EXPECT_EQ(At(img, x, 4), kFace) << x;

    // With a caption the dotted rectangle lies 4 pixels in.
    auto captioned = MakeButton(40, 20);
    captioned->SetCaption("x");
    img = DrawButton(captioned.get(), ODS_FOCUS);
    int dotted = 0;
    for (int x = 4; x < 36; ++x)
        dotted += At(img, x, 4) != kFace ? 1 : 0;
    EXPECT_GT(dotted, 10);
}

TEST(ColorButton, DisabledCaptionIsEmbossed) {
    auto b = MakeButton(60, 24);
    b->SetCaption("WWW");
    b->Font()->SetColor(clRed);
    QImage img = DrawButton(b.get(), 0);
    EXPECT_GT(CountLeaning(img, 0), 0);
    EXPECT_EQ(CountLeaning(img, 1), 0);

    // Disabled: highlight one pixel right and down, shadow on top.
    img = DrawButton(b.get(), ODS_DISABLED);
    EXPECT_EQ(CountLeaning(img, 0), 0);
    EXPECT_GT(CountLeaning(img, 1), 0);
    EXPECT_GT(CountLeaning(img, 2), 0);
}

TEST(ColorButton, GlyphOnlyWithListAndIndex) {
    TImageList images(nullptr);
    images.SetWidth(8);
    images.SetHeight(8);
    auto glyph = ctltest::Solid(8, 8, 0x0000FF);
    images.Add(glyph.get(), nullptr);

    auto plain = MakeButton(60, 24);
    plain->SetCaption("Go");
    const QImage reference = DrawButton(plain.get(), 0);

    // No glyph and no caption shift: index -1 with a list, index 0 without.
    auto noIndex = MakeButton(60, 24);
    noIndex->SetCaption("Go");
    noIndex->SetGlyphs(&images);
    noIndex->SetGlyphIndex(-1);
    EXPECT_EQ(DrawButton(noIndex.get(), 0), reference);
    auto noList = MakeButton(60, 24);
    noList->SetCaption("Go");
    EXPECT_EQ(DrawButton(noList.get(), 0), reference);

    // With both the glyph is drawn at the computed place.
    noIndex->SetGlyphIndex(0);
    const QImage img = DrawButton(noIndex.get(), 0);
    noIndex->GetCanvas()->SetFont(*noIndex->Font());
    const int tw = noIndex->GetCanvas()->TextWidth("Go") + 2;
    const int x = (60 - tw - 8) / 2, y = (24 - 8 + 2) / 2;
    EXPECT_EQ(At(img, x, y), 0x0000FF);
    EXPECT_EQ(At(img, x + 7, y + 7), 0x0000FF);
    EXPECT_NE(At(img, x - 1, y), 0x0000FF);
    EXPECT_NE(img, reference);
}

TEST(ColorButton, DoubleClickGivesTwoClicksAndNoDoubleClickEvent) {
    ctltest::FormFixture fixture;
    auto b = MakeButton(60, 24);
    b->SetParent(fixture.Form());
    int clicks = 0, doubles = 0, downs = 0;
    b->OnClick = [&](TObject*) { ++clicks; };
    b->OnDblClick = [&](TObject*) { ++doubles; };
    b->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++downs; };
    ctltest::ProcessEvents();

    QWidget* w = vcl::detail::WidgetOf(b.get());
    const QPointF p(10, 10);
    const QPointF g = w->mapToGlobal(p);
    auto send = [&](QEvent::Type type, Qt::MouseButtons held) {
        QMouseEvent e(type, p, g, Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    send(QEvent::MouseButtonDblClick, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    ctltest::ProcessEvents();
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(downs, 2);
    EXPECT_EQ(doubles, 0);
}
