// Connect and apply, and the hand-over to the system's wireless service,
// over a scripted library with the engine's sleeps noted instead of slept.
#include "DetectTestSupport.h"
#include "core/UThrdDetect.h"
#include "platform/WinSync.h"

#include <gtest/gtest.h>

#include <cstring>

using detect_test::ScriptedFixture;
using detect_test::Sleeps;
using engine_test::Fake;
using engine_test::LockIsFree;
using engine_test::Profile;

namespace {

// The fixture runs the engine over scripted answers and notes its sleeps in a shared list. Most
// tests queue a profile with Connect and carry it out with DoConnect on their own thread, so the
// results can be read at once.
class Connect : public testing::Test, public ScriptedFixture {
protected:
    void TearDown() override { EXPECT_TRUE(script->unlocked.empty()); }
    std::unique_ptr<CNICAdapter> Engine() {
        EngineContext context;
        context.Waiter = detect_test::Sleeper(sleeps);
        return MakeEngine(0, std::move(context));
    }
    std::string Device(const std::string& key) { return Value(DeviceSection(), key); }
    std::vector<std::string> Applied() {
        // The engine's thread may be adding to the list, so it is copied under the script's mutex
        // and the caller reads its own copy.
        const std::lock_guard guard(script->mutex);
        return script->applied;
    }

    // The list is shared with the waiter inside the engine, so it stays valid for whichever of the
    // two lives longer.
    std::shared_ptr<Sleeps> sleeps = std::make_shared<Sleeps>();
};

// The profile is taken by value, so the caller's own copy keeps its network settings.
WLProfile WithNetwork(WLProfile profile) {
    profile.ApplyNetwork = 1;
    profile.NI.wNetFlags = 1;
    const std::uint8_t address[4] = {192, 168, 1, 50};
    std::memcpy(profile.NI.IpAddr, address, 4);
    return profile;
}

} // namespace

TEST_F(Connect, EveryApplyTheLibraryTookIsRecordedAsTheLastProfileOfItsKind) {
    struct Case {
        const char* name;
        ProfileKind kind;
        int applyResult;
        int linkUp;
        const char* lastProf;
        const char* lastAPProf;
        bool recorded;
    };
    // applyResult decides whether anything is recorded and linkUp has no say: FarAP has 1 and 0
    // and is still written to LastAPProf, while Refused has 0 and leaves all three values absent.
    const Case cases[] = {
        {"Home", pkStation, 1, 1, "Home", "<absent>", true},
        {"SoftAP", pkAP, 1, 1, "<absent>", "SoftAP", true},
        // The survey's unsaved profile is kept only as the last applied one;
        // another spelling is a name of its own.
        {"(EditingProfile)", pkStation, 1, 1, "<absent>", "<absent>", true},
        {"(editingprofile)", pkStation, 1, 1, "(editingprofile)", "<absent>", true},
        {"Refused", pkStation, 0, 0, "<absent>", "<absent>", false},
        // Taken by the adapter, but the link did not come up (a wrong key,
        // out of range): still the user's last choice.
        {"WrongKey", pkStation, 1, 0, "WrongKey", "<absent>", true},
        {"FarAP", pkAP, 1, 0, "<absent>", "FarAP", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The settings are emptied before the engine is built. Otherwise "Home" from the first row
        // would still be in LastProf when the second row expects it absent.
        Settings("");
        auto engine = Engine();
        script->applyResult = c.applyResult;
        script->linkUp = c.linkUp;
        sleeps->ms.clear();
        // The sink collects notices over all rows, so each row checks only what was added after
        // this count.
        const std::size_t noticesBefore = sink.Notices().size();

        engine->Connect(Profile(c.name, c.kind));
        // Connect only leaves the request; the apply itself happens here.
        engine->DoConnect();

        EXPECT_EQ(Device("LastProf"), c.lastProf);
        EXPECT_EQ(Device("LastAPProf"), c.lastAPProf);
        EXPECT_EQ(Value("LastApplyProf", "ProfileName"), c.recorded ? c.name : "<absent>");
        // One settle second after a recorded apply only.
        EXPECT_EQ(sleeps->Taken(), c.recorded ? std::vector<DWORD>{1000} : std::vector<DWORD>{});
        // Code 7 with the kind, sent while the lock was free.
        const auto notices = sink.Notices();
        // The last notice is read below, so a wrong count must stop the test first.
        ASSERT_EQ(notices.size(), noticesBefore + 1);
        EXPECT_EQ(notices.back().code, ncApplyStart);
        EXPECT_EQ(notices.back().lParam, c.kind);
        EXPECT_TRUE(notices.back().lockFree);
        // The active profile is the one taken, whatever the outcome.
        WLProfile active{};
        // This holds for the refused row as well: the active profile is set even when the library
        // did not take it.
        ASSERT_TRUE(engine->GetActiveProfile(&active));
        EXPECT_STREQ(active.ProfileName, c.name);
        EXPECT_TRUE(LockIsFree(lib));
    }
    EXPECT_TRUE(script->unlocked.empty());
}

TEST_F(Connect, AProfileWithoutANameIsNeitherAppliedNorRecorded) {
    // An AP record that was never loaded: all zero, station kind.
    Settings("[Setting]\nLastProf=Default\n");
    auto engine = Engine();
    const std::size_t noticesBefore = sink.Notices().size();
    // Zeroed memory gives an empty profile name, which is what makes the engine drop the request.
    WLProfile blank{};
    engine->Connect(blank);
    engine->DoConnect();
    EXPECT_TRUE(Applied().empty());
    // The earlier default must survive, so the dropped request may not overwrite it with an empty
    // name.
    EXPECT_EQ(Value("Setting", "LastProf"), "Default");
    EXPECT_EQ(Value("LastApplyProf", "ProfileName"), "<absent>");
    // No profile has become active, so there is nothing to return.
    EXPECT_FALSE(engine->GetActiveProfile(&blank));
    EXPECT_EQ(sink.Notices().size(), noticesBefore);
}

TEST_F(Connect, NewNetworkSettingsWaitASecondPerProbeUntilTheAdapterIsBack) {
    struct Case {
        const char* what;
        bool sameSettings;
        std::vector<int> redetect;
        int probes;
        int settingsApplied;
    };
    // redetect lists the library's answers to successive probes, 0 for a miss and 1 for a find.
    // The last row has ten misses, after which the engine stops probing and applies the profile
    // anyway.
    const Case cases[] = {
        {"the same settings: nothing to apply", true, {}, 0, 0},
        {"back at the third probe", false, {0, 0, 1}, 3, 1},
        {"never back: ten probes, then the apply goes on", false, std::vector<int>(10, 0), 10, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto engine = Engine();
        WLProfile profile = WithNetwork(Profile("Fixed"));
        // The engine compares the profile with the settings the system reports. Equal ones need no
        // change and no probes; the zeroed ones differ from the profile and force both.
        if (c.sameSettings)
            Fake().netInfo = profile.NI;
        else
            Fake().netInfo = NetworkInfo{};
        script->redetect = c.redetect;
        // This is reset for each row, since the script lives longer than the row's engine.
        script->ipSettingsApplied = false;
        const std::size_t probesBefore = script->probes.size();
        const int setBefore = script->Count("SetNetworkInfo");
        sleeps->ms.clear();

        engine->Connect(profile);
        engine->DoConnect();

        EXPECT_EQ(script->Count("SetNetworkInfo") - setBefore, c.settingsApplied);
        EXPECT_EQ(script->probes.size() - probesBefore, static_cast<std::size_t>(c.probes));
        // A second after each probe that missed, then the settle second.
        const int missed = c.probes - (c.redetect.empty() || c.redetect.back() == 0 ? 0 : 1);
        std::vector<DWORD> expected(static_cast<std::size_t>(missed), 1000);
        expected.push_back(1000);
        EXPECT_EQ(sleeps->Taken(), expected);
        // The profile is applied in all rows, even when the adapter never came back.
        EXPECT_EQ(Applied().back(), "Fixed");
    }
    EXPECT_TRUE(script->unlocked.empty());
}

TEST_F(Connect, OnlyTheNewestOfTwoWaitingRequestsIsApplied) {
    auto engine = Engine();
    engine->Connect(Profile("First"));
    // The second request replaces the waiting one, so "First" never reaches the library.
    engine->Connect(Profile("Second"));
    engine->DoConnect();
    engine->DoConnect(); // the queued second run finds nothing
    EXPECT_EQ(Applied(), std::vector<std::string>{"Second"});
    // The empty second run must not announce an apply either.
    EXPECT_EQ(sink.Count(ncApplyStart), 1);
}

TEST_F(Connect, HandOverChangesOnlyOnXPAndOnlyWhenTheValueDiffers) {
    struct Case {
        std::int32_t kind;
        bool enable;
        bool changes;
    };
    // On Windows 2000 the request is ignored. On XP, false equals the value the engine already
    // has, so only the last row writes the setting, sends a notice and calls the system.
    const Case cases[] = {
        {okWin2000, true, false},
        {okWinXP, false, false},
        {okWinXP, true, true},
    };
    for (const Case& c : cases) {
        // The trace packs both inputs into one number: the last digit is enable, the digits before
        // it are the kind.
        SCOPED_TRACE(c.kind * 10 + c.enable);
        Settings("");
        global.OSKind = c.kind;
        auto engine = Engine();
        engine->LaunchToDoFunc(); // the start's own job
        // Whatever the start's job set is dropped, so the list holds only the result of
        // WriteUseWZC.
        Fake().wzcSets.clear();
        const int before = sink.Count(ncZeroCfg);

        engine->WriteUseWZC(c.enable);
        // WriteUseWZC leaves the work as a pending job, and this runs it on the test's thread.
        engine->LaunchToDoFunc();

        EXPECT_EQ(engine->EnableZeroCfg, c.changes ? c.enable : false);
        EXPECT_EQ(Device("EnableZeroCfg"), c.changes ? "1" : "<absent>");
        EXPECT_EQ(sink.Count(ncZeroCfg) - before, c.changes ? 1 : 0);
        if (c.changes) {
            EXPECT_EQ(sink.Notices().back().lParam, 1);
        }
        EXPECT_EQ(Fake().wzcSets, c.changes ? std::vector<int>{1} : std::vector<int>{});
    }
}

namespace {

// This variant runs a real detector next to the engine, with hand-driven windows and clock, so a
// test can see detection being held back and resumed.
class ConnectWithDetection : public Connect {
protected:
    void SetUp() override {
        DetectContext context;
        context.MakeWindow = windows.Maker();
        context.Lib = &lib;
        context.Global = &global;
        detect = std::make_unique<CThrdDetect>(&detectSink, context);
        ThrdDetect = detect.get();
        // The detector probes once on its own. Waiting for that keeps it out of the counts taken
        // later.
        ASSERT_TRUE(script->WaitForProbes(1));
    }
    void TearDown() override {
        // The global pointer is cleared before the detector is destroyed, so it never points to a
        // dead object.
        ThrdDetect = nullptr;
        detect.reset();
        // This override hides the base version, so its check has to be called by name.
        Connect::TearDown();
    }

    // The windows and the sink are used by the detector and are declared before it, so they
    // outlive it.
    detect_test::ManualWindows windows;
    engine_test::RecordingSink detectSink{lib};
    std::unique_ptr<CThrdDetect> detect;
};

} // namespace

TEST_F(ConnectWithDetection, DeletingTheEngineDuringAnApplyFreesTheLockAndResumesDetection) {
    // Stopped while it sleeps between probes (holding the lock), and while
    // it waits for a lock held elsewhere.
    for (const bool holdLock : {false, true}) {
        SCOPED_TRACE(holdLock ? "waiting for the lock" : "sleeping with the lock");
        sleeps->blockUntilStopped = true;
        // The event is manual-reset and starts unsignalled, so it stays set once the engine
        // sleeps, even if that happens before the test begins to wait.
        sleeps->sleeping = CreateEvent(nullptr, TRUE, FALSE, nullptr);
        const int appliedBefore = script->Count("SetWLANStatus");
        auto engine = Engine();
        Fake().netInfo = NetworkInfo{};
        script->ipSettingsApplied = false;
        // The first probe misses, which sends the engine into the sleep between probes, where it
        // is to be caught.
        script->redetect = {0};
        const int started = sink.Count(ncApplyStart);
        if (holdLock) {
            // The lock is taken before the engine starts, so the apply is certain to find it
            // occupied.
            ASSERT_TRUE(lib.WaitLock(nullptr));
        }
        engine->Start();
        engine->Connect(WithNetwork(Profile("Fixed")));
        if (holdLock) {
            // The start notice is sent before the engine takes the lock, so it arrives although
            // the test holds the lock. The sleeping event would never come in this pass.
            ASSERT_TRUE(sink.WaitFor(ncApplyStart, started + 1));
        } else {
            ASSERT_EQ(WaitForSingleObject(sleeps->sleeping, 30000), WAIT_OBJECT_0);
        }
        EXPECT_TRUE(detect->SkipDetect());
        // The apply has put detection on hold, so this device change must not start the detection
        // timer; -1 means that none is pending.
        windows.Send(WM_DEVICECHANGE, DBT_DEVNODES_CHANGED);
        EXPECT_EQ(windows.Due(CThrdDetect::DetectTimerId), -1) << "dropped during the apply";

        // In the second pass the test still holds the lock here, so the engine has to give up its
        // wait to be destroyed. Releasing the lock earlier would let the apply go on instead.
        engine.reset();
        if (holdLock)
            lib.ReleaseLock();
        EXPECT_TRUE(LockIsFree(lib));
        // The engine is gone, so the count can no longer grow.
        EXPECT_EQ(script->Count("SetWLANStatus"), appliedBefore)
            << "nothing applied after the stop";
        EXPECT_FALSE(detect->SkipDetect());
        // The dropped change is not sent again: ending the hold itself schedules a detection 3000
        // milliseconds from now on the manual clock.
        ASSERT_EQ(windows.Due(CThrdDetect::DetectTimerId), windows.Now() + 3000);
        const std::size_t probes = script->probes.size();
        windows.Advance(3000);
        ASSERT_TRUE(script->WaitForProbes(probes + 1)) << "detection runs again";
        // The engine that could signal the event no longer exists, so the handle can be closed;
        // the next pass creates its own.
        CloseHandle(sleeps->sleeping);
        sleeps->sleeping = nullptr;
        sleeps->blockUntilStopped = false;
    }
}
