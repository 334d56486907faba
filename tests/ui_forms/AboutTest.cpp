// The about box: texts and versions with and without an adapter, one box at
// a time, the close button, dragging, placement and its look.

#include "EngineTestSupport.h"
#include "FormsTestSupport.h"
#include "vcl/WidgetHost.h"

#include "core/ModalFormList.h"
#include "ui/UFormAbout.h"
#include "ui/UFormRes.h"

#include <QCoreApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

using formstest::SkinFixture;

namespace {

// Opens the about box through OpenAboutBox and examines it while it is shown. That call returns
// only once the box is closed, so WhileShown queues its check on a zero timer, which fires inside
// the box's own event loop, and then clicks the close button. Tests of the button's shape and of
// dragging build a TFormAbout directly instead. SetUp makes a skin for every test, and a test that
// changes the skin settings has to make it again.
class AboutTest : public SkinFixture {
protected:
    void SetUp() override {
        SkinFixture::SetUp();
        CreateSkin();
    }

    // Runs check while the box opened by OpenAboutBox is shown, then closes
    // it with its close button; returns the box's result.
    int WhileShown(TCustomForm* main, CNICAdapter* adapter,
                   const std::function<void(TFormAbout&)>& check) {
        // Capturing by reference is sound only because OpenAboutBox keeps this frame alive until
        // the timer has fired.
        QTimer::singleShot(0, [&] {
            ASSERT_NE(FormAbout, nullptr);
            check(*FormAbout);
            FormAbout->BtnClose->Click();
        });
        return OpenAboutBox(main, adapter);
    }
};

} // namespace

TEST_F(AboutTest, TextsWithoutAnAdapter) {
    int result = WhileShown(nullptr, nullptr, [](TFormAbout& box) {
        EXPECT_EQ(box.Caption(), "Torvane");
        EXPECT_EQ(box.LbProduct->Caption(), "Torvane");
        EXPECT_FALSE(box.LbCopyright->Caption().IsEmpty());
        EXPECT_EQ(box.LbDriverVer->Caption(), "Driver Version");
        EXPECT_EQ(box.LbUtilityVer->Caption(), "Utility Version");
        // LbDriverVer is the heading and LblDriverVer the version beside it; without an adapter or
        // a text in the string file the version is empty.
        EXPECT_EQ(box.LblDriverVer->Caption(), "");
        EXPECT_EQ(box.ClientWidth(), 386);
        EXPECT_EQ(box.ClientHeight(), 278);
    });
    // The close button answers 1. The other answers tested below are 0 when a box is already open
    // and 2 when it is closed by other means.
    EXPECT_EQ(result, 1);
    EXPECT_EQ(FormAbout, nullptr);
    EXPECT_EQ(ModalFormList.Count(), 0);

    // The skin is not made again here: the next box opened must pick up the new texts by itself.
    WriteStrings("[Utility]\nProductName=Torvane Wireless Utility\nCopyright1=First line\n"
                 "Copyright2=Second line\nUtilityVer=2.4.1\n"
                 "[FormAbout]\nLbDriverVer=Driver\n");
    result = WhileShown(nullptr, nullptr, [](TFormAbout& box) {
        EXPECT_EQ(box.LbProduct->Caption(), "Torvane Wireless Utility");
        EXPECT_EQ(box.LbCopyright->Caption(), "First line");
        EXPECT_EQ(box.LbRight->Caption(), "Second line");
        EXPECT_EQ(box.LblUtilityVer->Caption(), "2.4.1");
        EXPECT_EQ(box.LbDriverVer->Caption(), "Driver");
        EXPECT_EQ(box.LblDriverVer->Caption(), "");
    });
    EXPECT_EQ(result, 1);
}

TEST_F(AboutTest, DriverVersionOfTheAdapterUnlessTheStringFileSetsIt) {
    engine_test::EngineFixture engines;
    const auto adapter = engines.MakeEngine();
    adapter->DriverVersion = "5.1.2600.2180";
    WhileShown(nullptr, adapter.get(),
               [](TFormAbout& box) { EXPECT_EQ(box.LblDriverVer->Caption(), "5.1.2600.2180"); });
    // The adapter still reports its version, but a DriverVer text in the string file takes
    // precedence.
    WriteStrings("[Utility]\nDriverVer=Custom 1.0\n");
    WhileShown(nullptr, adapter.get(),
               [](TFormAbout& box) { EXPECT_EQ(box.LblDriverVer->Caption(), "Custom 1.0"); });
}

TEST_F(AboutTest, OneBoxAtATime) {
    // Starts at a value no tested call returns, so a check that never ran cannot pass as a
    // refusal.
    int second = -1;
    TFormAbout* first = nullptr;
    WhileShown(nullptr, nullptr, [&](TFormAbout& box) {
        first = &box;
        // This runs inside the first box's event loop. The second call must return at once and
        // leave both FormAbout and the list of modal forms as they were.
        second = OpenAboutBox(nullptr, nullptr);
        EXPECT_EQ(FormAbout, first);
        EXPECT_EQ(ModalFormList.Count(), 1);
    });
    EXPECT_EQ(second, 0);
    EXPECT_EQ(FormAbout, nullptr);
}

TEST_F(AboutTest, ClosedFromTheStackAnswers2) {
    // WhileShown would click the button and give 1, so this test closes the top modal form itself.
    QTimer::singleShot(0, [] {
        if (TFormBase* top = GetTopModalForm())
            top->Close();
    });
    EXPECT_EQ(OpenAboutBox(nullptr, nullptr), 2);
    EXPECT_EQ(FormAbout, nullptr);
}

TEST_F(AboutTest, CentredOnTheMainWindowWhileItShows) {
    TForm main(nullptr);
    main.SetBounds(120, 90, 750, 460);
    main.Show();
    formstest::ProcessEvents();
    WhileShown(&main, nullptr, [](TFormAbout& box) {
        // For a box 386 wide and 278 high this gives 120 + (750 - 386) / 2 = 302 and 90 + (460 -
        // 278) / 2 = 181.
        EXPECT_EQ(box.Left(), 120 + (750 - box.Width()) / 2);
        EXPECT_EQ(box.Top(), 90 + (460 - box.Height()) / 2);
    });
    // The same window is passed again but hidden, so the box falls back to the centre of the
    // screen.
    main.Hide();
    WhileShown(&main, nullptr, [](TFormAbout& box) {
        EXPECT_EQ(box.Left(), (Screen->Width() - box.Width()) / 2);
        EXPECT_EQ(box.Top(), (Screen->Height() - box.Height()) / 2);
    });
}

TEST_F(AboutTest, CloseButtonIsShapedFromTheSkin) {
    TFormAbout box(Application);
    EXPECT_TRUE(box.BtnClose->AutoShape());
    EXPECT_EQ(box.BtnClose->BoundsRect(), Bounds(360, 4, 20, 20));
    const QRegion mask = vcl::detail::WidgetOf(box.BtnClose)->mask();
    // The corner pixel lies outside the button's outline, while (10, 10) is the middle of its 20 x
    // 20 face.
    EXPECT_FALSE(mask.contains(QPoint(0, 0)));
    EXPECT_TRUE(mask.contains(QPoint(10, 10)));
}

TEST_F(AboutTest, FaceWithoutShapeLeavesTheButtonRectangular) {
    // Nothing but the key colour: no outline to take.
    WritePicture("skin/close.bmp", 20, 20, 0xFF00FF);
    WriteSettings("[Setting]\nRes_Path=skin\n[FormRes_TImage]\nImgBtnCloseN=close.bmp\n");
    // SetUp made its skin before these settings were written, so it has to be made again for the
    // new face to count.
    CreateSkin();
    TFormAbout box(Application);
    EXPECT_FALSE(box.BtnClose->AutoShape());
    // An empty mask in Qt means that the widget is not clipped at all, so the whole rectangle
    // stays usable.
    EXPECT_TRUE(vcl::detail::WidgetOf(box.BtnClose)->mask().isEmpty());
    // The rest of the set-up went on.
    EXPECT_EQ(box.LbProduct->Caption(), "Torvane");
    EXPECT_FALSE(box.ImgBG->Picture()->Graphic()->Empty());
}

TEST_F(AboutTest, DraggingTheBackgroundMovesTheBox) {
    TFormAbout box(Application);
    box.SetBounds(200, 150, box.Width(), box.Height());
    box.Show();
    formstest::ProcessEvents();
    // The screen point matching (100, 100) inside the box at (200, 150), the position sent in the
    // messages below.
    const QPoint start(300, 250);
    QCursor::setPos(start);
    // A move without the left button does nothing.
    box.ImgBG->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(100, 100));
    formstest::ProcessEvents();
    EXPECT_EQ(vcl::detail::WidgetOf(&box)->pos(), QPoint(200, 150));
    box.ImgBG->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 100));
    // A move with the left button held starts the drag. Its one-pixel step does not add to the
    // distance expected at the end.
    box.ImgBG->Perform(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(101, 100));
    const QPoint target = start + QPoint(40, 25);
    // From here on the events go to the box's own widget instead of the image. The local position
    // stays (0, 0), so only the global one can tell how far the mouse went.
    QMouseEvent move(QEvent::MouseMove, QPointF(0, 0), QPointF(target), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(vcl::detail::WidgetOf(&box), &move);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(0, 0), QPointF(target), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(vcl::detail::WidgetOf(&box), &release);
    formstest::ProcessEvents();
    // The box moves by the same offset as the mouse: 200 + 40 and 150 + 25.
    EXPECT_EQ(vcl::detail::WidgetOf(&box)->pos(), QPoint(240, 175));
    box.Hide();
}

TEST_F(AboutTest, Screenshot) {
    // Both version texts are set by the test, so the saved picture does not depend on the
    // defaults.
    WriteStrings("[Utility]\nUtilityVer=1.0.0\n");
    engine_test::EngineFixture engines;
    const auto adapter = engines.MakeEngine();
    adapter->DriverVersion = "5.1.2600.2180";
    WhileShown(nullptr, adapter.get(), [](TFormAbout& box) {
        const QImage image = formstest::SaveScreenshot(&box, "about");
        EXPECT_EQ(image.width(), 386);
        EXPECT_EQ(image.height(), 278);
    });
}
