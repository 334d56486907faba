// Shaped buttons: the window mask and hit-testing, the tolerance's low
// byte, the AutoShape and NoFocusRect coupling, and a failed shape that
// keeps the old one.

#include "ControlsTestSupport.h"
#include "vcl/WidgetHost.h"

#include "controls/QVBitmapBtn.h"
#include "controls/TrifaceBtn.h"

#include <QWidget>
#include <gtest/gtest.h>

using ctltest::Solid;

namespace {

constexpr TColor kKey = 0xFF00FF;
constexpr TColor kInk = 0x204080;

// A 20 x 20 face whose top-left 5 x 5 corner is the key colour.
std::unique_ptr<TBitmap> CutCornerFace() {
    auto face = Solid(20, 20, kInk);
    face->Canvas()->Brush()->SetColor(kKey);
    face->Canvas()->FillRect(Rect(0, 0, 5, 5));
    return face;
}

bool Masked(TWinControl* c) {
    return !vcl::detail::WidgetOf(c)->mask().isEmpty();
}

} // namespace

TEST(Shape, ShapedButtonMaskAndHitTesting) {
    ctltest::FormFixture fixture;
    TQVBitmapBtn b(nullptr);
    b.SetParent(fixture.Form());
    b.SetBounds(30, 40, 75, 25);
    b.SetFaces(CutCornerFace().get());
    b.SetAutoShape(true);
    ctltest::ProcessEvents();

    EXPECT_TRUE(b.AutoShape());
    EXPECT_TRUE(b.NoFocusRect());
    EXPECT_EQ(b.BoundsRect(), Rect(30, 40, 50, 60));
    // Later sizes follow the face as well.
    b.SetBounds(31, 41, 100, 100);
    EXPECT_EQ(b.BoundsRect(), Rect(31, 41, 51, 61));

    const QRegion mask = vcl::detail::WidgetOf(&b)->mask();
    EXPECT_FALSE(mask.contains(QPoint(0, 0)));
    EXPECT_FALSE(mask.contains(QPoint(4, 4)));
    EXPECT_TRUE(mask.contains(QPoint(5, 0)));
    EXPECT_TRUE(mask.contains(QPoint(0, 5)));
    EXPECT_TRUE(mask.contains(QPoint(19, 19)));
    // The mouse in the cut-out corner reaches what lies below the button.
    QWidget* form = vcl::detail::WidgetOf(fixture.Form());
    EXPECT_NE(form->childAt(31 + 2, 41 + 2), vcl::detail::WidgetOf(&b));
    EXPECT_EQ(form->childAt(31 + 10, 41 + 10), vcl::detail::WidgetOf(&b));
}

TEST(Shape, ToleranceUsesItsLowByte) {
    // Distances from the black key: 0, 44, 45, 255 and beyond 255.
    auto face = Solid(5, 1, 0);
    const TColor pixels[] = {0x000000, 0x00002C, 0x00002D, 0x0000FF, 0x0001FF};
    for (int x = 0; x < 5; ++x)
        face->Canvas()->SetPixel(x, 0, pixels[x]);
    struct Case {
        std::int16_t tolerance;
        int firstOpaque;
    } cases[] = {{0, 1}, {256, 1}, {300, 2}, {44, 2}, {-1, 4}, {255, 4}};
    for (const Case& c : cases) {
        TTrifaceBtn b(nullptr);
        b.SetTransColor(0);
        b.SetFaces(face.get());
        b.SetTransTolerance(c.tolerance);
        b.SetAutoShape(true);
        const QRegion mask = vcl::detail::WidgetOf(&b)->mask();
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(mask.contains(QPoint(x, 0)), x >= c.firstOpaque)
                << "tolerance " << c.tolerance << " x " << x;
    }
}

TEST(Shape, AutoShapeAndNoFocusRectAreCoupled) {
    TQVBitmapBtn b(nullptr);
    b.SetBounds(0, 0, 75, 25);
    // Without Faces AutoShape stays off.
    b.SetAutoShape(true);
    EXPECT_FALSE(b.AutoShape());
    EXPECT_FALSE(Masked(&b));

    b.SetFaces(CutCornerFace().get());
    b.SetAutoShape(true);
    ASSERT_TRUE(Masked(&b));
    ASSERT_TRUE(b.NoFocusRect());

    // NoFocusRect off removes the shape and AutoShape.
    b.SetNoFocusRect(false);
    EXPECT_FALSE(b.NoFocusRect());
    EXPECT_FALSE(b.AutoShape());
    EXPECT_FALSE(Masked(&b));

    // An empty Faces does the same.
    b.SetAutoShape(true);
    ASSERT_TRUE(Masked(&b));
    TBitmap empty;
    b.SetFaces(&empty);
    EXPECT_FALSE(b.AutoShape());
    EXPECT_FALSE(Masked(&b));

    // A key colour change rebuilds the shape; without AutoShape nothing is
    // shaped.
    b.SetFaces(CutCornerFace().get());
    EXPECT_FALSE(Masked(&b));
    b.SetAutoShape(true);
    b.SetTransColor(kInk);
    EXPECT_TRUE(vcl::detail::WidgetOf(&b)->mask().contains(QPoint(0, 0)));
    EXPECT_FALSE(vcl::detail::WidgetOf(&b)->mask().contains(QPoint(10, 10)));
}

TEST(Shape, SystemColourKeyIsResolvedWhenShaped) {
    // clBtnFace resolves through the fixed table to 212, 208, 200.
    auto face = Solid(10, 10, kInk);
    face->Canvas()->SetPixel(0, 0, static_cast<TColor>(RGB(212, 208, 200)));
    TTrifaceBtn b(nullptr);
    b.SetTransColor(clBtnFace);
    b.SetFaces(face.get());
    b.SetAutoShape(true);
    EXPECT_FALSE(vcl::detail::WidgetOf(&b)->mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(vcl::detail::WidgetOf(&b)->mask().contains(QPoint(1, 0)));
}

TEST(Shape, AllKeyFaceRaisesAndKeepsTheOldShape) {
    TQVBitmapBtn b(nullptr);
    b.SetFaces(CutCornerFace().get());
    b.SetAutoShape(true);
    const QRegion before = vcl::detail::WidgetOf(&b)->mask();

    auto allKey = Solid(30, 12, kKey);
    try {
        b.SetFaces(allKey.get());
        FAIL() << "no error";
    } catch (const EInvalidGraphicOperation& e) {
        EXPECT_EQ(e.Message(), "Failed to create region.");
    }
    EXPECT_EQ(vcl::detail::WidgetOf(&b)->mask(), before);
    // The size change stays, and the button stays usable.
    EXPECT_EQ(b.Width(), 30);
    EXPECT_EQ(b.Height(), 12);
    b.SetFaces(CutCornerFace().get());
    EXPECT_FALSE(vcl::detail::WidgetOf(&b)->mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(vcl::detail::WidgetOf(&b)->mask().contains(QPoint(10, 10)));
}
