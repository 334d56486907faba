// The detection on the class library's hidden window, driven by vantorsim
// over the broadcast channel; and the thread that closes stacked modal forms.
#include "DetectSimSupport.h"
#include "core/DetectWindow.h"
#include "core/ModalFormList.h"
#include "core/UThrdCloseForm.h"
#include "core/UThrdDetect.h"
#include "vcl/Forms.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <atomic>
#include <thread>
#include <unistd.h>

namespace {

// Google Test runs SetUp once before the first test and TearDown once after the last, so the tests
// here share one initialized Application.
class GuiEnvironment : public testing::Environment {
public:
    void SetUp() override { Application->Initialize(); }
    void TearDown() override { Application->DestroyComponents(); }
};

// The variable exists only so that the registration runs during static initialization, before the
// tests start. Google Test takes ownership of the object and deletes it.
[[maybe_unused]] testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new GuiEnvironment);

// Runs the event loop until done() holds; false after a generous bound.
bool ProcessUntil(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > 30000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Runs vantorsim beside the event loop, which must serve its notice.
int RunTool(const std::vector<std::string>& args) {
    // Tool returns -1 or an exit status from 0 up, so -2 can only mean that it is still running.
    std::atomic<int> status{-2};
    std::thread tool([&] { status = detect_test::SimulatedWorld::Tool(args); });
    ProcessUntil([&] { return status != -2; });
    // The join is needed even after a timeout: destroying a joinable thread would end the process,
    // and the thread writes to the local status.
    tool.join();
    return status;
}

const char* const Usb = "USB\\VID_0ACE&PID_1215";

} // namespace

TEST(DetectionOverSimulation, UnplugPlugAndResumeThroughVantorsim) {
    CQVGlobalVar global;
    COrvelLib lib;
    engine_test::RecordingSink sink{lib};
    detect_test::SimulatedWorld world(lib, global);
    spine_test::WriteFile(
        world.dir / "Torvane.bin",
        "[Setting]\nHWID0=USB\\VID_0ACE&PID_1215\nHWID1=PCI\\VEN_1814&DEV_0201\n");
    // The process id keeps test runs that go on side by side from hearing each other's notices.
    const std::string channel = "DetectTest" + std::to_string(getpid());
    ASSERT_TRUE(Application->ListenForNotices(channel, false));

    DetectContext context;
    context.MakeWindow = MakeVclDetectWindow;
    context.Lib = &lib;
    context.Global = &global;
    context.DetectDelay = 30;
    auto detect = std::make_unique<CThrdDetect>(&sink, context);
    auto listed = [&] {
        TDevInfoList list;
        detect->GetDevList(list);
        return list.empty() ? std::string() : std::string(list[0].HWID);
    };
    // The count is the total since the sink was made, not since the last call, so the steps below
    // wait for 1, 2, 3 and then 5.
    auto events = [&](int count) {
        return ProcessUntil([&] { return sink.Count(ncDeviceEvent) >= count; });
    };
    ASSERT_TRUE(events(1));
    EXPECT_EQ(listed(), Usb);

    ASSERT_EQ(RunTool({"--channel", channel, "unplug", Usb}), 0);
    ASSERT_TRUE(events(2));
    EXPECT_EQ(listed(), "");
    ASSERT_EQ(RunTool({"--channel", channel, "plug", Usb}), 0);
    ASSERT_TRUE(events(3));
    EXPECT_EQ(listed(), Usb);

    ASSERT_EQ(RunTool({"--channel", channel, "resume"}), 0);
    // A resume brings two notices, the cleared list and then the adapter found again: 3 + 2 = 5,
    // at indexes 3 and 4.
    ASSERT_TRUE(events(5));
    const auto notices = sink.Notices();
    EXPECT_EQ(notices[3].lParam, deListCleared);
    EXPECT_EQ(notices[4].lParam, deListChanged);
    EXPECT_EQ(listed(), Usb);

    // The detection ends first, so that nothing can still be calling the library when the overlaps
    // are counted.
    detect.reset();
    Application->StopListening();
    EXPECT_EQ(world.Overlaps(), 0);
}

TEST(CloseForms, StackedModalFormsCloseInnermostFirstThenTheThreadEnds) {
    TForm outer(nullptr);
    TForm inner(nullptr);
    std::vector<std::string> closed;
    std::atomic<bool> ended{false};
    auto showModal = [&](TForm& form, const char* name) {
        // ShowModal blocks until the form is closed, so the form has to be in the list beforehand
        // for the closing thread to find it.
        ModalFormList.Add(&form);
        const int result = form.ShowModal();
        ModalFormList.Remove(&form);
        closed.push_back(std::string(name) + " " + std::to_string(result));
    };
    // The first timer fires inside the outer form's event loop and opens the inner form. The
    // second fires inside the inner form's loop, so the closing thread starts only when both forms
    // are stacked.
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [&] {
            // Frees itself once only the main form (here: none) is left.
            new CThrdCloseForm([&](TThread*) { ended = true; });
        });
        showModal(inner, "inner");
    });
    showModal(outer, "outer");
    ASSERT_TRUE(ProcessUntil([&] { return ended.load(); }));
    // The outer ShowModal can't return before the inner one, which runs on top of it in the same
    // call stack.
    EXPECT_EQ(closed, (std::vector<std::string>{"inner 2", "outer 2"}));
    EXPECT_EQ(ModalFormList.Count(), 0);
}
