// What a status notice costs the window: shown, it repaints the page and not
// the window's background under it; hidden, the pages set no texts, and the
// first frame after the window shows again is current.

#include "MainWindowTestSupport.h"
#include "tests/support/PaintCounter.h"

#include "core/UNICAdapter.h"
#include "core/WLRecords.h"
#include "vcl/WidgetHost.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

#include <functional>
#include <string>
#include <utility>

using namespace mainwin_test;

namespace {

// Runs a call at the first paint event a widget receives.
class FirstPaint : public QObject {
public:
    FirstPaint(QWidget* widget, std::function<void()> call) : call_(std::move(call)) {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint && call_)
            std::exchange(call_, nullptr)();
        return false;
    }

private:
    std::function<void()> call_;
};

} // namespace

class MainWindowStatus : public MainWindowFixture {
protected:
    void Attached() {
        Create(0);
        Detect({Dev("HWID_A")});
        ASSERT_NE(form->Adapter, nullptr);
    }
    // A status of the link with totalTx bytes sent so far.
    void Status(std::uint64_t totalTx) {
        WLStatus s{};
        s.MediaState = NdisMediaStateConnected;
        s.TotalTx = totalTx;
        form->Adapter->StatusPoint.CopyIn(s);
        Post(ncStatus, 0);
    }
    std::string SentShown() { return form->FrameLinkInfo1->LblTrans->Caption().str(); }
};

// The page paints all of its area (its background picture covers it), so
// what changed on it is painted by the page alone.
TEST_F(MainWindowStatus, AStatusRepaintsThePageButNotTheWindowUnderIt) {
    Attached();
    int windowPaints = 0;
    int pagePaints = 0;
    testsupport::PaintCounter windowCounter(vcl::detail::WidgetOf(form.get()), windowPaints);
    testsupport::PaintCounter pageCounter(vcl::detail::WidgetOf(form->FrameLinkInfo1), pagePaints);
    form->Show();
    ASSERT_TRUE(ProcessUntil([&] { return pagePaints > 0; }));
    ProcessEvents();
    for (const std::uint64_t sent : {100u, 200u}) {
        windowPaints = pagePaints = 0;
        Status(sent);
        ASSERT_TRUE(ProcessUntil([&] { return pagePaints > 0; })) << sent;
        ProcessEvents();
        EXPECT_EQ(SentShown(), std::to_string(sent));
        EXPECT_EQ(windowPaints, 0) << sent << ": the window painted under the page";
    }
}

TEST_F(MainWindowStatus, HiddenThePagesSetNoTextsAndTheFirstFrameShownIsCurrent) {
    Attached();
    ASSERT_FALSE(form->Visible());
    Status(100);
    EXPECT_EQ(SentShown(), "") << "a text set in the hidden window";

    std::string atFirstPaint;
    const FirstPaint probe(vcl::detail::WidgetOf(form->FrameLinkInfo1),
                           [&] { atFirstPaint = SentShown(); });
    form->Show();
    ASSERT_TRUE(ProcessUntil([&] { return !atFirstPaint.empty(); }));
    EXPECT_EQ(atFirstPaint, "100");
    Status(200);
    EXPECT_EQ(SentShown(), "200") << "shown, every status shows";

    form->Hide();
    Status(300);
    EXPECT_EQ(SentShown(), "200");
    form->Show(); // current before anything of the window is painted
    EXPECT_EQ(SentShown(), "300");
}
