// Forms: modal loops, window regions, the thread class's main-thread runner
// and the tray icon.

#include "GuiTestSupport.h"
#include "tests/support/PaintCounter.h"
#include "vcl/WidgetHost.h"

#include "vcl/Classes.h"
#include "vcl/ExtCtrls.h"
#include "vcl/ImgList.h"
#include "vcl/Regions.h"
#include "vcl/StdCtrls.h"
#include "vcl/TrayIcon.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <thread>
#include <utility>

TEST(GuiForms, ClosingAModalFormAnswersCancelAndAButtonAnswersItsResult) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 120, 80);
    // ShowModal blocks in its own message loop, so whatever is to end it is queued first and runs
    // once that loop does.
    QTimer::singleShot(0, [&] { vcl::detail::WidgetOf(&form)->close(); }); // the title-bar close
    EXPECT_EQ(form.ShowModal(), mrCancel);
    EXPECT_FALSE(form.Visible());

    // The same form is shown again: closing it only hid it, and Close from code answers like the
    // title bar.
    QTimer::singleShot(0, [&] { form.Close(); });
    EXPECT_EQ(form.ShowModal(), mrCancel);

    auto* ok = new TButton(&form);
    ok->SetParent(&form);
    ok->SetModalResult(mrOk);
    QTimer::singleShot(0, [ok] { ok->Click(); });
    EXPECT_EQ(form.ShowModal(), mrOk);
}

TEST(GuiForms, NestedModalFormsEndInnermostFirstAndCloseQueryCanRefuse) {
    TForm outer(nullptr);
    TForm inner(nullptr);
    int innerResult = -1;
    bool allowClose = false;
    inner.OnCloseQuery = [&](TObject*, bool& canClose) { canClose = allowClose; };
    // This callback stays blocked in inner.ShowModal while the inner loop runs the timers queued
    // below. Only when inner has ended with mrYes does it go on to give outer its result, so outer
    // cannot end first.
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [&] {
            inner.SetModalResult(mrOk); // refused: the loop goes on
            // Queued from here so that it runs in a later pass, after the loop has dealt with the
            // refused mrOk.
            QTimer::singleShot(0, [&] {
                EXPECT_TRUE(inner.Visible());
                allowClose = true;
                inner.SetModalResult(mrYes);
            });
        });
        innerResult = inner.ShowModal();
        outer.SetModalResult(mrNo);
    });
    EXPECT_EQ(outer.ShowModal(), mrNo);
    EXPECT_EQ(innerResult, mrYes);
}

TEST(GuiForms, AnExceptionFromACloseHandlerIsShownAndKeepsTheModalFormOpen) {
    for (const bool inCloseQuery : {true, false}) {
        SCOPED_TRACE(inCloseQuery ? "OnCloseQuery" : "OnClose");
        guitest::Shown().Reset();
        TForm form(nullptr);
        if (inCloseQuery)
            form.OnCloseQuery = [](TObject*, bool&) { throw Exception("close handler failed"); };
        else
            form.OnClose = [](TObject*, TCloseAction&) { throw Exception("close handler failed"); };
        // Start values that differ from what is expected, so the checks below fail if the inner
        // timer never ran.
        int resultAfterFailure = -1;
        bool visibleAfterFailure = false;
        QTimer::singleShot(0, [&] {
            form.SetModalResult(mrOk);
            QTimer::singleShot(0, [&] {
                // By now the loop has tried to close and the handler has thrown: the result is
                // back at mrNone, and the form is still showing as modal.
                resultAfterFailure = form.ModalResult();
                visibleAfterFailure = form.Visible() && form.Modal();
                // With the handler left in place the next attempt would throw again and ShowModal
                // would not return.
                form.OnCloseQuery = nullptr;
                form.OnClose = nullptr;
                form.SetModalResult(mrYes);
            });
        });
        EXPECT_EQ(form.ShowModal(), mrYes);
        EXPECT_EQ(resultAfterFailure, mrNone);
        EXPECT_TRUE(visibleAfterFailure);
        // One message per failed close, with the period added that the exception text lacks.
        EXPECT_EQ(guitest::Shown().texts, std::vector<std::string>{"close handler failed."});
        EXPECT_FALSE(form.Modal());
        EXPECT_FALSE(form.Visible());
    }
}

TEST(GuiForms, LeftAndTopFollowTheWindowWhenItIsMoved) {
    TForm form(nullptr);
    form.SetBounds(10, 20, 200, 100);
    form.Show();
    QWidget* w = vcl::detail::WidgetOf(&form);
    // Moved as the window manager or the user would (the frame's place).
    w->move(140, 90);
    // In Qt, move() places the frame while geometry() leaves it out, so a title bar or border can
    // put x beyond 140. The place reached is therefore read back and compared with, not assumed.
    ASSERT_TRUE(guitest::ProcessUntil([&] { return w->geometry().x() >= 140; }));
    const QPoint moved = w->geometry().topLeft();
    ASSERT_TRUE(guitest::ProcessUntil([&] {
        return form.Left() == moved.x() && form.Top() == moved.y();
    })) << form.Left()
        << "," << form.Top();
    // Hidden and shown again, it stays where it was moved to.
    form.Hide();
    form.Show();
    guitest::ProcessEvents();
    EXPECT_EQ(w->geometry().topLeft(), moved);
    EXPECT_EQ(form.Width(), 200);
}

namespace {

class BlueControl : public TCustomControl {
public:
    using TCustomControl::TCustomControl;

protected:
    void Paint() override {
        Canvas()->Brush()->SetColor(clBlue);
        Canvas()->FillRect(ClientRect());
    }
};

} // namespace

TEST(GuiForms, AWindowRegionShowsTheParentOutsideTheShapeAndHitTestingFollowsIt) {
    TForm form(nullptr);
    form.SetBorderStyle(bsNone);
    form.SetBounds(0, 0, 60, 40);
    form.SetColor(clRed);
    auto* shaped = new BlueControl(&form);
    shaped->SetParent(&form);
    shaped->SetBounds(10, 10, 20, 20);
    form.Show();

    // The left half, built in two region batches as the shaping code does.
    std::vector<char> data(32 + 16);
    auto* header = reinterpret_cast<RGNDATAHEADER*>(data.data());
    header->dwSize = 32;
    header->iType = RDH_RECTANGLES;
    header->nCount = 1;
    const std::int32_t top[4] = {0, 0, 10, 10};
    std::memcpy(data.data() + 32, top, sizeof top);
    HRGN region = ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()),
                                  reinterpret_cast<RGNDATA*>(data.data()));
    const std::int32_t bottom[4] = {0, 10, 10, 20};
    std::memcpy(data.data() + 32, bottom, sizeof bottom);
    HRGN more = ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()),
                                reinterpret_cast<RGNDATA*>(data.data()));
    ASSERT_TRUE(region && more);
    // (0,0,10,10) and (0,10,10,20) join into the single rectangle (0,0,10,20), hence SIMPLEREGION.
    // The first region serves as target and source at once.
    EXPECT_EQ(CombineRgn(region, region, more, RGN_OR), SIMPLEREGION);
    DeleteObject(more);
    // As in Win32, a region that the window has accepted belongs to it, so this one is not deleted
    // here as the other was.
    ASSERT_EQ(SetWindowRgn(shaped->Handle(), region, TRUE), 1);

    const QImage image = guitest::Grab(&form);
    // Region coordinates count from the control's corner at (10,10): (15,20) on the form is
    // (5,10), inside the left half, and (25,20) is (15,10), outside it.
    EXPECT_EQ(QColor(image.pixel(15, 20)), QColor(0, 0, 255)) << "inside the shape";
    EXPECT_EQ(QColor(image.pixel(25, 20)), QColor(255, 0, 0)) << "outside: the parent";
    EXPECT_EQ(vcl::detail::WidgetOf(&form)->childAt(15, 20), vcl::detail::WidgetOf(shaped));
    EXPECT_EQ(vcl::detail::WidgetOf(&form)->childAt(25, 20), nullptr);

    // A null region removes the shape, so the right half belongs to the control again.
    ASSERT_EQ(SetWindowRgn(shaped->Handle(), nullptr, TRUE), 1);
    EXPECT_EQ(vcl::detail::WidgetOf(&form)->childAt(25, 20), vcl::detail::WidgetOf(shaped));
}

TEST(GuiForms, MalformedRegionDataMakesNoRegion) {
    std::vector<char> data(32 + 16, 0);
    auto* header = reinterpret_cast<RGNDATAHEADER*>(data.data());
    header->dwSize = 32;
    header->iType = RDH_RECTANGLES;
    header->nCount = 2; // more rectangles than the bytes hold
    EXPECT_EQ(ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()),
                              reinterpret_cast<RGNDATA*>(data.data())),
              nullptr);
    // The count is put right first, so that the header size, 40 instead of 32, is the only thing
    // wrong.
    header->nCount = 1;
    header->dwSize = 40;
    EXPECT_EQ(ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()),
                              reinterpret_cast<RGNDATA*>(data.data())),
              nullptr);
}

namespace {

class SynchronizingThread : public TThread {
public:
    // Created suspended: nothing runs until Start.
    SynchronizingThread() : TThread(true) {}
    std::thread::id ranOn;

protected:
    void Execute() override {
        // Synchronize returns only once the main thread has run the call, so ranOn is written
        // before Execute ends and can be read after WaitFor.
        Synchronize([this] { ranOn = std::this_thread::get_id(); });
    }
};

} // namespace

TEST(GuiForms, ThreadSynchronizeRunsOnTheMainThread) {
    SynchronizingThread thread;
    thread.Start();
    // The main thread is the one waiting here, so WaitFor has to let synchronized calls run
    // meanwhile; otherwise each thread would wait for the other until the 60 seconds pass.
    ASSERT_TRUE(thread.WaitFor(60000));
    EXPECT_EQ(thread.ranOn, std::this_thread::get_id());
}

namespace {

// A tray icon owned by owner on a fake backend of type Backend, which the
// tray icon owns.
template <class Backend> std::pair<TTrayIcon*, Backend*> TrayOnFake(TComponent* owner) {
    // The factory writes through a reference to this local, so it must not outlive the call: it is
    // removed as soon as the tray icon is constructed. A null backend in the result means that the
    // factory was not called.
    Backend* backend = nullptr;
    TTrayIcon::SetBackendFactory([&backend] {
        auto fake = std::make_unique<Backend>();
        backend = fake.get();
        return fake;
    });
    auto* tray = new TTrayIcon(owner);
    TTrayIcon::SetBackendFactory(nullptr);
    return {tray, backend};
}

} // namespace

// A tray that cannot show a picture yet (the desktop's tray is asked for
// once the message loop runs) leaves the icons undecoded until it asks.
TEST(GuiForms, TrayIconHandsItsPictureOverWhenTheBackendAsks) {
    class LateTray : public TRecordingTrayBackend {
    public:
        bool NeedsPicture() const override { return ready; }
        bool ready = false;
    };
    TForm owner(nullptr);
    const auto [tray, backend] = TrayOnFake<LateTray>(&owner);
    ASSERT_NE(backend, nullptr);
    auto* icons = new TImageList(&owner);
    int fills = 0;
    // Stands in for the decoding of the icons and counts it. The 32 wide strip gives two 16 wide
    // images, so index 1 is valid.
    icons->SetDeferred([&fills](TImageList& list) {
        ++fills;
        TBitmap strip;
        strip.SetSize(32, 16);
        list.SetWidth(16);
        list.SetHeight(16);
        list.AddMasked(&strip, clFuchsia);
    });
    tray->SetIcons(icons);
    tray->SetIconIndex(1);
    tray->SetVisible(true);
    // Setting the icons, the index and the visibility must not have reached for the picture yet,
    // so the backend has no index either.
    EXPECT_EQ(fills, 0) << "the icons were decoded for a tray that cannot show them";
    EXPECT_EQ(backend->iconIndex, -1);

    backend->ready = true;
    ASSERT_TRUE(backend->OnPictureNeeded);
    backend->OnPictureNeeded();
    EXPECT_EQ(fills, 1);
    EXPECT_EQ(backend->iconIndex, 1);
    tray->SetIconIndex(0);
    EXPECT_EQ(backend->iconIndex, 0) << "a later change goes straight to the tray";
}

TEST(GuiForms, TrayIconTalksToItsBackendAndReportsClicks) {
    TForm owner(nullptr);
    auto* icons = new TImageList(&owner);
    TBitmap strip;
    // 48 pixels of strip make three images of 16, so index 2 is the last.
    strip.SetSize(48, 16);
    icons->AddMasked(&strip, clFuchsia);
    ASSERT_EQ(icons->Count(), 3);
    const auto [tray, backend] = TrayOnFake<TRecordingTrayBackend>(&owner);
    ASSERT_NE(backend, nullptr);

    tray->SetIcons(icons);
    tray->SetIconIndex(2);
    tray->SetHint("Utility");
    tray->SetVisible(true);
    EXPECT_TRUE(backend->visible);
    EXPECT_EQ(backend->iconIndex, 2);
    EXPECT_EQ(backend->toolTip, "Utility");

    std::vector<std::string> seen;
    tray->OnMouseDown = [&](TObject*, TMouseButton b, TShiftState, int, int) {
        seen.push_back(b == mbRight ? "down-right" : "down-left");
    };
    tray->OnMouseUp = [&](TObject*, TMouseButton b, TShiftState, int, int) {
        seen.push_back(b == mbRight ? "up-right" : "up-left");
    };
    tray->OnClick = [&](TObject*) { seen.push_back("click"); };
    // A right click gives only down and up; a left click adds OnClick after them, which makes five
    // entries in this order.
    backend->Activate(taRightClick);
    backend->Activate(taLeftClick);
    EXPECT_EQ(seen, (std::vector<std::string>{"down-right", "up-right", "down-left", "up-left",
                                              "click"}));
}

// Work posted before a shown form's first frame runs right behind that frame,
// in its order; a form not showing, or already painted, holds nothing.
TEST(GuiForms, WorkHeldUntilTheFirstFrameRunsBehindItInItsOrder) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 120, 80);
    int paints = 0;
    testsupport::PaintCounter counter(vcl::detail::WidgetOf(&form), paints);
    EXPECT_FALSE(form.HoldUntilFirstFrame([] {})) << "not showing: nothing to wait for";

    form.Show();
    std::vector<std::pair<std::string, int>> ran; // the call, paints before it
    EXPECT_TRUE(form.HoldUntilFirstFrame([&] { ran.emplace_back("a", paints); }));
    EXPECT_TRUE(form.HoldUntilFirstFrame([&] { ran.emplace_back("b", paints); }));
    // Neither call runs at once; both wait for the message loop, and the paint count stored with
    // each shows whether a frame came first.
    EXPECT_TRUE(ran.empty());
    ASSERT_TRUE(guitest::ProcessUntil([&] { return ran.size() == 2; }));
    EXPECT_EQ(ran[0].first, "a");
    EXPECT_EQ(ran[1].first, "b");
    EXPECT_GT(ran[0].second, 0) << "ran before the first frame";
    EXPECT_FALSE(form.HoldUntilFirstFrame([] {})) << "painted already";
}

// Held work never waits for a frame that does not come: hiding the form lets
// it run, and so does a window that is shown but never painted.
TEST(GuiForms, WorkHeldForAFrameThatDoesNotComeRunsAnyway) {
    struct Case {
        const char* name;
        bool hideAtOnce;
    };
    for (const Case c :
         {Case{"hidden before its first frame", true}, Case{"shown but never painted", false}}) {
        TForm form(nullptr);
        form.SetBounds(0, 0, 120, 80);
        // With this attribute Qt treats the window as shown without putting it on the screen, so
        // no frame comes.
        if (!c.hideAtOnce)
            vcl::detail::WidgetOf(&form)->setAttribute(Qt::WA_DontShowOnScreen);
        form.Show();
        bool ran = false;
        EXPECT_TRUE(form.HoldUntilFirstFrame([&] { ran = true; })) << c.name;
        if (c.hideAtOnce)
            form.Hide();
        EXPECT_TRUE(guitest::ProcessUntil([&] { return ran; })) << c.name;
    }
}
