// The face choice of both bitmap buttons, the shifted mouse-over face, the
// focus marks, and the writers' compare-then-act rules.

#include "ControlsTestSupport.h"

#include "controls/QVBitmapBtn.h"
#include "controls/TrifaceBtn.h"
#include "vcl/ImageData.h"

#include <gtest/gtest.h>

using ctltest::At;
using ctltest::DrawButton;
using ctltest::Solid;

namespace {

constexpr TColor kNormal = 0x0000FF;
constexpr TColor kDown = 0x00FF00;
constexpr TColor kOver = 0xFF0000;
constexpr TColor kDisable = 0x808080;
constexpr TColor kPlain = 0x00C0A0; // the button's Color: the plain face

enum Faces : unsigned { fN = 1, fD = 2, fO = 4, fX = 8 };
enum class Look { normal, pressed, disabled, hover };

template <class Button> std::unique_ptr<Button> MakeButton(unsigned faces) {
    auto b = std::make_unique<Button>(nullptr);
    b->SetBounds(0, 0, 12, 10);
    b->SetColor(kPlain);
    if (faces & fN)
        b->SetFaces(Solid(12, 10, kNormal).get());
    if (faces & fD)
        b->SetFacesDown(Solid(12, 10, kDown).get());
    if (faces & fO)
        b->SetFacesOver(Solid(12, 10, kOver).get());
    if (faces & fX)
        b->SetFacesDisable(Solid(12, 10, kDisable).get());
    return b;
}

template <class Button> TColor CentreOf(Button* b, Look look) {
    UINT state = 0;
    if (look == Look::pressed)
        state = ODS_SELECTED;
    if (look == Look::disabled)
        b->SetEnabled(false);
    if (look == Look::hover)
        b->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
    return At(DrawButton(b, state), 5, 5);
}

struct FaceCase {
    unsigned faces;
    Look look;
    TColor expected;
};

// The same for both kinds while the over-face does not lie on another face.
const FaceCase kCommonCases[] = {
    {fN | fD | fO | fX, Look::normal, kNormal},
    {fN | fD | fO | fX, Look::pressed, kDown},
    {fN | fD | fO | fX, Look::disabled, kDisable},
    {fN, Look::pressed, kNormal},
    {fN, Look::disabled, kNormal},
    {fN, Look::hover, kNormal},
    {fN | fD | fO, Look::disabled, kNormal},
    {fD | fO | fX, Look::normal, kPlain},
    {fD, Look::pressed, kDown},
    {fX, Look::disabled, kDisable},
    {fO, Look::hover, kOver},
    {fO, Look::normal, kPlain},
    {0, Look::hover, kPlain},
    {fN | fO, Look::pressed, kNormal},
};

} // namespace

TEST(FaceButton, FaceChoiceOfBothKinds) {
    for (const FaceCase& c : kCommonCases) {
        auto t = MakeButton<TTrifaceBtn>(c.faces);
        EXPECT_EQ(CentreOf(t.get(), c.look), c.expected)
            << "Triface faces " << c.faces << " look " << int(c.look);
        auto q = MakeButton<TQVBitmapBtn>(c.faces);
        EXPECT_EQ(CentreOf(q.get(), c.look), c.expected)
            << "QV faces " << c.faces << " look " << int(c.look);
    }
    // Under the mouse with both faces: the plain choice shows FacesOver as
    // it is; the page button shows it on Faces, shifted up and left.
    auto t = MakeButton<TTrifaceBtn>(fN | fO);
    t->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
    QImage img = DrawButton(t.get(), 0);
    EXPECT_EQ(At(img, 11, 9), kOver);
    auto q = MakeButton<TQVBitmapBtn>(fN | fO);
    q->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
    img = DrawButton(q.get(), 0);
    EXPECT_EQ(At(img, 5, 5), kOver);
    EXPECT_EQ(At(img, 11, 5), kNormal);
    EXPECT_EQ(At(img, 5, 9), kNormal);
}

TEST(FaceButton, PageButtonLaysOverFaceOnePixelUpAndLeft) {
    auto q = MakeButton<TQVBitmapBtn>(fN);
    auto over = Solid(12, 10, kOver);
    over->Canvas()->SetPixel(1, 1, 0x00FFFF);
    q->SetFacesOver(over.get());
    q->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
    ASSERT_TRUE(q->MouseOver());
    QImage img = DrawButton(q.get(), 0);
    EXPECT_EQ(At(img, 0, 0), 0x00FFFF);
    EXPECT_EQ(At(img, 10, 8), kOver);
    // The last row and column keep the normal face.
    for (int x = 0; x < 12; ++x)
        EXPECT_EQ(At(img, x, 9), kNormal) << x;
    for (int y = 0; y < 10; ++y)
        EXPECT_EQ(At(img, 11, y), kNormal) << y;
    // The stored faces never change.
    EXPECT_EQ(At(vcl::detail::ImageOf(*q->FacesOver()), 0, 0), kOver);
    EXPECT_EQ(At(vcl::detail::ImageOf(*q->Faces()), 0, 0), kNormal);

    // A larger over-face is cut to the size of Faces.
    auto larger = Solid(14, 12, kOver);
    larger->Canvas()->SetPixel(12, 10, 0x00FFFF);
    q->SetFacesOver(larger.get());
    img = DrawButton(q.get(), 0);
    EXPECT_EQ(img.size(), QSize(12, 10));
    EXPECT_EQ(At(img, 11, 9), 0x00FFFF);
    EXPECT_EQ(At(img, 0, 0), kOver);

    // With only FacesOver set it is shifted onto itself: its own last row
    // and column stay.
    auto only = MakeButton<TQVBitmapBtn>(0);
    auto sameSize = Solid(12, 10, kOver);
    sameSize->Canvas()->SetPixel(1, 1, 0x00FFFF);
    sameSize->Canvas()->SetPixel(11, 9, 0xFFFF00);
    only->SetFacesOver(sameSize.get());
    only->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
    const QImage self = DrawButton(only.get(), 0);
    EXPECT_EQ(At(self, 0, 0), 0x00FFFF);
    EXPECT_EQ(At(self, 10, 8), 0xFFFF00);
    EXPECT_EQ(At(self, 11, 9), 0xFFFF00);

    // The leave notice ends the hover look.
    q->Perform(WM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(q->MouseOver());
    EXPECT_EQ(At(DrawButton(q.get(), 0), 0, 0), kNormal);
}

TEST(FaceButton, FocusMarksAndCaptionFocusRectangle) {
    constexpr TColor kBlack = 0x000000;
    // Faces and focus: eight 6-pixel strokes in the canvas's black pen.
    auto b = MakeButton<TTrifaceBtn>(0);
    b->SetBounds(0, 0, 20, 16);
    b->SetFaces(Solid(20, 16, kNormal).get());
    QImage img = DrawButton(b.get(), ODS_FOCUS);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(At(img, i, 0), kBlack);
        EXPECT_EQ(At(img, 0, i), kBlack);
        EXPECT_EQ(At(img, 19 - i, 0), kBlack);
        EXPECT_EQ(At(img, 19, i), kBlack);
        EXPECT_EQ(At(img, i, 15), kBlack);
        EXPECT_EQ(At(img, 0, 15 - i), kBlack);
        EXPECT_EQ(At(img, 19 - i, 15), kBlack);
        EXPECT_EQ(At(img, 19, 15 - i), kBlack);
    }
    for (TPoint p : {TPoint{6, 0}, TPoint{0, 6}, TPoint{13, 0}, TPoint{19, 9}, TPoint{10, 8}})
        EXPECT_EQ(At(img, p.x, p.y), kNormal) << p.x << "," << p.y;

    b->SetNoFocusRect(true);
    img = DrawButton(b.get(), ODS_FOCUS);
    EXPECT_EQ(At(img, 0, 0), kNormal);

    // A caption over a face never gets the dotted rectangle; over the plain
    // face, and over a pressed button without FacesDown, it does.
    auto captioned = [](unsigned faces) {
        auto c = MakeButton<TQVBitmapBtn>(faces);
        c->SetNoFocusRect(true);
        c->SetBounds(0, 0, 12, 10);
        return c;
    };
    struct Case {
        unsigned faces;
        UINT state;
        bool dotted;
    } cases[] = {
        {fN, ODS_FOCUS, false},
        {fN, ODS_FOCUS | ODS_SELECTED, true},
        {fN | fD, ODS_FOCUS | ODS_SELECTED, false},
        {fN, ODS_FOCUS | ODS_DISABLED, false},
        {0, ODS_FOCUS, true},
    };
    for (const Case& c : cases) {
        auto withText = captioned(c.faces);
        withText->SetCaption(" ");
        auto without = captioned(c.faces);
        const bool differs =
            DrawButton(withText.get(), c.state) != DrawButton(without.get(), c.state);
        EXPECT_EQ(differs, c.dotted) << c.faces << " state " << c.state;
    }
}

TEST(FaceButton, AllFacesEmptyDrawsThePlainFaceExactly) {
    auto plain = std::make_unique<TColorButton>(nullptr);
    auto faced = MakeButton<TQVBitmapBtn>(0);
    plain->SetBounds(0, 0, 40, 20);
    faced->SetBounds(0, 0, 40, 20);
    for (TColorButton* b : {plain.get(), static_cast<TColorButton*>(faced.get())}) {
        b->SetColor(kPlain);
        b->SetCaption("Ok");
    }
    for (UINT state : {0u, unsigned(ODS_FOCUS), unsigned(ODS_SELECTED | ODS_FOCUS)})
        EXPECT_EQ(DrawButton(faced.get(), state), DrawButton(plain.get(), state)) << state;
}

namespace {

// Counts what the writers set in motion.
class CountingBtn : public TQVBitmapBtn {
public:
    using TQVBitmapBtn::TQVBitmapBtn;
    int shapes = 0;
    int redraws = 0;

protected:
    void DoShapeButton() override {
        ++shapes;
        TQVBitmapBtn::DoShapeButton();
    }
    void DoRedrawButton() override {
        ++redraws;
        TQVBitmapBtn::DoRedrawButton();
    }
};

} // namespace

TEST(FaceButton, WritersCompareBeforeTheyAct) {
    CountingBtn b(nullptr);
    b.SetFaces(Solid(8, 8, kNormal).get());
    b.shapes = b.redraws = 0;

    b.SetFaces(b.Faces());
    b.SetFacesOver(b.FacesOver());
    b.SetNoFocusRect(false);
    b.SetAutoShape(false);
    b.SetTransColor(0xFF00FF);
    b.SetTransTolerance(0);
    EXPECT_EQ(b.shapes, 0);
    EXPECT_EQ(b.redraws, 0);

    b.SetTransTolerance(3);
    EXPECT_EQ(b.shapes, 1);
    EXPECT_EQ(b.redraws, 1);
    b.SetFacesDown(Solid(8, 8, kDown).get());
    EXPECT_EQ(b.shapes, 1);
    EXPECT_EQ(b.redraws, 2);

    // An empty picture for Faces turns nothing on that was off: no redraw.
    TBitmap empty;
    b.shapes = b.redraws = 0;
    b.SetFaces(&empty);
    EXPECT_TRUE(b.Faces()->Empty());
    EXPECT_EQ(b.shapes, 0);
    EXPECT_EQ(b.redraws, 0);
}
