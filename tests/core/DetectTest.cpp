// The detection thread over a scripted library, with its window's timers on
// the test's own clock.
#include "DetectTestSupport.h"
#include "core/UThrdDetect.h"
#include "platform/WinSync.h"

#include <gtest/gtest.h>

#include <thread>

using detect_test::ManualWindows;
using detect_test::ScriptedFixture;

namespace {

const char* const Pci = "PCI\\VEN_1814&DEV_0201";
const char* const Usb = "USB\\VID_0ACE&PID_1215";

// Joins the scripted library, the hand-driven window and the recording sink around one detection
// thread. Tests call Start when their script and settings are ready, because the first pass runs
// without any notice.
class Detection : public testing::Test, public ScriptedFixture {
protected:
    void SetUp() override { script->plugged = {{Usb, "USB adapter"}, {Pci, "PCI adapter"}}; }
    void TearDown() override {
        // The thread has to be gone before the script is read without its mutex. The unlocked list
        // holds the library calls made while the library lock was free, so each test also checks
        // the locking.
        detect.reset();
        EXPECT_TRUE(script->unlocked.empty());
    }

    DetectContext Context() {
        DetectContext context;
        context.MakeWindow = windows.Maker();
        context.Lib = &lib;
        context.Global = &global;
        return context;
    }
    void Start(INotifySink* notices = nullptr) {
        // The new detection is built before the old one is destroyed, so a test that starts again
        // resets detect first. Otherwise two threads would share one script and one window state.
        detect = std::make_unique<CThrdDetect>(notices ? notices : &sink, Context());
    }
    std::vector<std::string> ListedHWIDs() {
        TDevInfoList list;
        detect->GetDevList(list);
        std::vector<std::string> ids;
        for (const TDevInfo& device : list)
            ids.push_back(device.HWID);
        return ids;
    }
    int Notices(DeviceEventKind kind) {
        int count = 0;
        // Each comparison adds 0 or 1, so cleared and changed notices are counted apart although
        // they share one code.
        for (const auto& notice : sink.Notices())
            count += notice.code == ncDeviceEvent && notice.lParam == kind;
        return count;
    }

    ManualWindows windows;
    std::unique_ptr<CThrdDetect> detect;
};

} // namespace

TEST_F(Detection, TheFirstPassProbesTheConfiguredIdentifiersInKeyOrder) {
    struct Case {
        const char* settings;
        std::vector<std::pair<std::string, std::string>> plugged;
        std::vector<std::string> probes;
        std::vector<std::string> listed;
    };
    const std::string both =
        "[Setting]\nHWID0=PCI\\VEN_1814&DEV_0201\nHWID1=USB\\VID_0ACE&PID_1215\n";
    const std::vector<Case> cases = {
        // "HWID0" wins, though the other adapter is plugged and comes first.
        {both.c_str(), {{Usb, "u"}, {Pci, "p"}}, {Pci}, {Pci}},
        {both.c_str(), {{Usb, "u"}}, {Pci, Usb}, {Usb}},
        // No key: one probe with an empty identifier finds the first adapter.
        {"", {{Usb, "u"}, {Pci, "p"}}, {""}, {Usb}},
        {both.c_str(), {}, {Pci, Usb}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.probes.size() + c.listed.size());
        Settings(c.settings);
        script->plugged = c.plugged;
        script->probes.clear();
        // The sink keeps its notices across the cases, so each case counts from where the one
        // before it ended.
        const int before = Notices(deListChanged);
        Start();
        // This wait is the only one when no adapter is expected, since such a pass posts nothing
        // to wait for.
        ASSERT_TRUE(script->WaitForProbes(c.probes.size()));
        if (!c.listed.empty()) {
            ASSERT_TRUE(sink.WaitFor(ncDeviceEvent, before + 1));
            EXPECT_EQ(ListedHWIDs(), c.listed);
            TDevInfoList list;
            detect->GetDevList(list);
            EXPECT_STREQ(list[0].Index, "9999");
            for (const auto& [id, desc] : c.plugged) {
                if (id == c.listed[0]) {
                    EXPECT_EQ(list[0].Desc, desc) << "the description the library wrote";
                }
            }
        }
        // WaitForProbes is content with more probes than asked for. Stopping the thread makes the
        // list final, so an extra probe or notice fails the comparisons below.
        detect.reset();
        EXPECT_EQ(script->probes, c.probes);
        EXPECT_EQ(Notices(deListChanged), before + (c.listed.empty() ? 0 : 1));
    }
}

TEST_F(Detection, ABurstOfNoticesGivesOnePassThreeSecondsAfterTheLast) {
    Settings("[Setting]\nHWID0=PCI\\VEN_1814&DEV_0201\n");
    Start();
    ASSERT_TRUE(sink.WaitFor(ncDeviceEvent, 1));
    ASSERT_TRUE(script->WaitForProbes(1));

    EXPECT_FALSE(windows.Send(WM_DEVICECHANGE, 0x8000)) << "only DBT_DEVNODES_CHANGED counts";
    EXPECT_TRUE(windows.Send(WM_DEVICECHANGE, DBT_DEVNODES_CHANGED));
    windows.Advance(1000);
    windows.Send(WM_DEVICECHANGE, DBT_DEVNODES_CHANGED);
    windows.Advance(1000);
    windows.Send(WM_DEVICECHANGE, DBT_DEVNODES_CHANGED);
    // Each notice sets the timer anew: the last came at 2000 and the delay is 3000, so it is due
    // at 5000. The first notice alone would have given 3000.
    EXPECT_EQ(windows.Due(CThrdDetect::DetectTimerId), 5000);
    windows.Advance(2999);
    EXPECT_EQ(windows.TimerFirings(), 0);
    windows.Advance(1);
    EXPECT_EQ(windows.TimerFirings(), 1);
    EXPECT_EQ(windows.Due(CThrdDetect::DetectTimerId), -1) << "the timer fires once";
    // The timer only wakes the detection thread, and the probe itself happens there, so it has to
    // be waited for.
    ASSERT_TRUE(script->WaitForProbes(2));

    // The same device again posted nothing; the adapter going away is
    // reported with an empty list.
    script->plugged.clear();
    windows.Send(WM_DEVICECHANGE, DBT_DEVNODES_CHANGED);
    windows.Advance(3000);
    ASSERT_TRUE(sink.WaitFor(ncDeviceEvent, 2));
    EXPECT_TRUE(ListedHWIDs().empty());
    // One configured identifier means one probe a pass: at the start, after the burst and after
    // the unplugging.
    EXPECT_EQ(script->probes.size(), 3u);
    // The start and the removal. The pass after the burst found the same device and so added none.
    EXPECT_EQ(Notices(deListChanged), 2);
}

TEST_F(Detection, NoticesDuringAnApplyAreDroppedAndAPassFollowsItsEnd) {
    Start();
    ASSERT_TRUE(sink.WaitFor(ncDeviceEvent, 1));
    detect->SetSkipDetect(true);
    // The message still counts as handled, though it sets no timer.
    EXPECT_TRUE(windows.Send(WM_DEVICECHANGE, DBT_DEVNODES_CHANGED));
    EXPECT_EQ(windows.Due(CThrdDetect::DetectTimerId), -1);
    windows.Advance(10000);
    EXPECT_EQ(script->probes.size(), 1u);

    detect->SetSkipDetect(false);
    // Ending the skip sets the timer by itself, without a new device message: the clock stands at
    // 10000, so the pass is due at 13000.
    EXPECT_EQ(windows.Due(CThrdDetect::DetectTimerId), windows.Now() + 3000);
    windows.Advance(3000);
    ASSERT_TRUE(script->WaitForProbes(2));
}

TEST_F(Detection, AResumeReportsTheListClearedAtOnceAndTheDeviceAfterTheDelay) {
    Start();
    ASSERT_TRUE(sink.WaitFor(ncDeviceEvent, 1));
    struct Message {
        UINT msg;
        WPARAM wParam;
        bool resume;
    };
    const Message messages[] = {
        {WM_POWER, PWR_SUSPENDRESUME, true},
        {WM_POWER, PWR_CRITICALRESUME, true},
        {WM_POWERBROADCAST, PBT_APMRESUMECRITICAL, true},
        {WM_POWERBROADCAST, PBT_APMRESUMESUSPEND, true},
        {WM_POWER, 1, false},
        {WM_POWERBROADCAST, PBT_APMSUSPEND, false},
        {WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, false},
    };
    // The first pass has already reported the adapter once.
    int changed = 1;
    int cleared = 0;
    for (const Message& m : messages) {
        SCOPED_TRACE(m.wParam);
        EXPECT_EQ(windows.Send(m.msg, m.wParam), m.resume);
        if (!m.resume) {
            // The timer of an earlier resume has fired and been killed by now, so one found here
            // would come from this message.
            EXPECT_EQ(windows.Due(CThrdDetect::DetectTimerId), -1);
            continue;
        }
        // Posted before the call returned, with the list already empty.
        EXPECT_EQ(Notices(deListCleared), ++cleared);
        EXPECT_TRUE(ListedHWIDs().empty());
        windows.Advance(2999);
        // One millisecond short of the delay, still nothing but the cleared notice has been added.
        EXPECT_EQ(Notices(deListChanged), changed);
        windows.Advance(1);
        // The sink counts both kinds together. The first resume makes 2 changed and 1 cleared, so
        // 3 notices; the second makes 3 and 2, so 5.
        ASSERT_TRUE(sink.WaitFor(ncDeviceEvent, ++changed + cleared));
        EXPECT_EQ(sink.Notices().back().lParam, deListChanged);
        EXPECT_EQ(ListedHWIDs().size(), 1u);
    }
}

namespace {

// Passes notices on; the cleared notice of a resume waits for a go.
class GatedSink : public INotifySink {
public:
    explicit GatedSink(INotifySink& next) : next_(next) {}
    ~GatedSink() override {
        CloseHandle(gate);
        CloseHandle(waiting);
    }
    // Blocks the posting thread in the middle of its resume, after the list was emptied and before
    // the notice is passed on. Other notices go straight through, so a pass can overtake it.
    void Post(NotifyCode code, LPARAM lParam) override {
        if (code == ncDeviceEvent && lParam == deListCleared) {
            SetEvent(waiting);
            WaitForSingleObject(gate, INFINITE);
        }
        next_.Post(code, lParam);
    }
    LRESULT Send(NotifyCode code, LPARAM lParam) override { return next_.Send(code, lParam); }

    // Both events are manual-reset and start unset. Once the gate is set it stays open, so a later
    // cleared notice would not be held up.
    HANDLE gate = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE waiting = CreateEvent(nullptr, TRUE, FALSE, nullptr);

private:
    INotifySink& next_;
};

} // namespace

TEST_F(Detection, APassThatRacesAResumeStillEndsWithTheAdapterListed) {
    GatedSink gated(sink);
    Start(&gated);
    ASSERT_TRUE(sink.WaitFor(ncDeviceEvent, 1));

    // The resume has emptied the list and is about to report it when a pass
    // runs. Whatever the order, the last notice the main window reads must
    // match the list: a "changed" read after the clear, or a pass after.
    std::thread resume([&] { windows.Send(WM_POWERBROADCAST, PBT_APMRESUMESUSPEND); });
    // From here on the list is empty but the sink has not been told.
    ASSERT_EQ(WaitForSingleObject(gated.waiting, 30000), WAIT_OBJECT_0);
    // Wakes the thread directly instead of going through a device message and its delay.
    SetEvent(detect->DetectEvent);
    // The probe is recorded inside the library call, so the pass may not have posted its result
    // yet when the gate opens.
    ASSERT_TRUE(script->WaitForProbes(2));
    SetEvent(gated.gate);
    resume.join();
    // The test clock is never advanced here, so a timer set by the resume can't supply the third
    // notice.
    ASSERT_TRUE(sink.WaitFor(ncDeviceEvent, 3));
    const auto notices = sink.Notices();
    EXPECT_EQ(notices[1].lParam, deListCleared);
    EXPECT_EQ(notices[2].lParam, deListChanged);
    EXPECT_EQ(ListedHWIDs().size(), 1u);
}

TEST_F(Detection, AStopEndsAPassWaitingForTheLibraryLock) {
    Start();
    ASSERT_TRUE(sink.WaitFor(ncDeviceEvent, 1));
    // The test's own thread takes the library lock, so the pass woken next can't get as far as a
    // probe.
    ASSERT_TRUE(lib.WaitLock(nullptr));
    SetEvent(detect->DetectEvent);
    detect.reset(); // returns although the lock stays taken
    lib.ReleaseLock();
    // Only the first pass has left a trace. The counts hold whether the thread was already waiting
    // for the lock or had not yet woken when it was stopped.
    EXPECT_EQ(sink.Notices().size(), 1u);
    EXPECT_EQ(script->probes.size(), 1u);
}
