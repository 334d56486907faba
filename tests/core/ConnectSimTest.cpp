// Connect and apply over the built simulated library in its default world.
#include "DetectSimSupport.h"
#include "DetectTestSupport.h"
#include "core/UThreadIPAddr.h"
#include "core/WLRecords.h"
#include "platform/IpHelper.h"
#include "vcl/IniFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

// The fixture joins a real engine to the simulated library and records notices and sleeps. A test
// either starts the engine and waits for its notices through Apply, or leaves it suspended and
// calls DoConnect itself.
class ConnectOverSimulation : public testing::Test {
protected:
    // This runs after the test body, when the test's local engine is already destroyed, so its
    // shutdown is covered too.
    void TearDown() override { EXPECT_EQ(world.Overlaps(), 0); }

    std::unique_ptr<CNICAdapter> Engine() {
        EngineContext context;
        context.Lib = &lib;
        context.Global = &global;
        context.Timing = {1, 5, 2000};
        context.Waiter = detect_test::Sleeper(sleeps);
        // The engine's thread stays idle until Start, which lets a test run DoConnect on its own
        // thread without a second one taking the request.
        context.Suspended = true;
        return std::make_unique<CNICAdapter>(&sink, engine_test::Device(Usb), 0, context);
    }
    // Connects and waits for the status collected after the apply.
    WLStatus Apply(CNICAdapter& engine, const WLProfile& profile) {
        // Notices add up over the whole test, so the wait is for one more than before. On a second
        // apply started is 1, and the old notice cannot satisfy a wait for 2.
        const int started = sink.Count(ncApplyStart);
        engine.Connect(profile);
        EXPECT_TRUE(sink.WaitFor(ncApplyStart, started + 1));
        int seen = 0;
        for (const auto& n : sink.Notices())
            seen += n.code == ncStatus;
        // The statuses are counted only after the apply has begun, so one that arrived earlier
        // cannot pass for its result. With 3 seen, the wait is for the fourth.
        EXPECT_TRUE(sink.WaitFor(ncStatus, seen + 1));
        WLStatus status{};
        engine.GetStatus(&status);
        return status;
    }
    // Starting from the engine's default profile fills the fields not set here; the callers vary
    // the name and the pass phrase.
    WLProfile HomeProfile(CNICAdapter& engine, const char* name, const char* passPhrase) {
        WLProfile p = engine.DefProf;
        std::strcpy(p.ProfileName, name);
        std::strcpy(p.Ssid1, "Home-WPA2");
        p.EncryptionMethod = stWPA2PSK;
        p.WPAEncryptionType = wcAES;
        p.AuthenticationMode = Ndis802_11AuthModeWPA2PSK;
        std::strcpy(p.WPAPassphrase, passPhrase);
        return p;
    }
    std::string Value(const std::string& section, const std::string& key) {
        // The marker tells a key that was never written from one written with an empty value.
        return global.SetIni->ReadString(section, key, "<absent>").str();
    }

    static constexpr const char* Usb = "USB\\VID_0ACE&PID_1215";
    static constexpr const char* DeviceSection = "USB\\VID_0ACE&PID_1215-9999";
    // The sink and the world hold on to the library and the settings, so those are declared first:
    // members are built in this order and destroyed in reverse.
    CQVGlobalVar global;
    COrvelLib lib;
    engine_test::RecordingSink sink{lib};
    detect_test::SimulatedWorld world{lib, global};
    std::shared_ptr<detect_test::Sleeps> sleeps = std::make_shared<detect_test::Sleeps>();
};

} // namespace

// Three applies run on one engine, so each check also shows what the previous apply left in the
// settings.
TEST_F(ConnectOverSimulation, AWPA2NetworkJoinsAndEveryTakenProfileIsRecorded) {
    auto engine = Engine();
    engine->Start();
    // A wrong key: the adapter takes the settings, the link stays down, and
    // the profile is still the user's last choice.
    WLStatus status = Apply(*engine, HomeProfile(*engine, "Wrong", "not the pass phrase"));
    EXPECT_EQ(status.MediaState, NdisMediaStateDisconnected);
    EXPECT_EQ(Value(DeviceSection, "LastProf"), "Wrong");
    EXPECT_EQ(Value("LastApplyProf", "ProfileName"), "Wrong");

    status = Apply(*engine, HomeProfile(*engine, "Home", "correct horse battery"));
    EXPECT_EQ(status.MediaState, NdisMediaStateConnected);
    EXPECT_EQ(SsidText(status.Ssid), "Home-WPA2");
    EXPECT_EQ(Value(DeviceSection, "LastProf"), "Home");
    EXPECT_EQ(Value("LastApplyProf", "ProfileName"), "Home");

    // The survey's unsaved profile: only the last applied profile changes.
    engine->StartSiteSurvey();
    TSiteList sites;
    engine->GetSiteList(sites);
    const auto open = std::find_if(sites.begin(), sites.end(), [](const NDIS_WLAN_BSSID_EX& e) {
        return SsidText(e.Ssid) == "CoffeeHouse";
    });
    // The iterator is dereferenced below, so a missing network must end the test here.
    ASSERT_NE(open, sites.end());
    WLProfile editing{};
    engine->SiteToProfile(*open, editing);
    std::strcpy(editing.ProfileName, "(EditingProfile)");
    status = Apply(*engine, editing);
    EXPECT_EQ(status.MediaState, NdisMediaStateConnected);
    EXPECT_EQ(SsidText(status.Ssid), "CoffeeHouse");
    EXPECT_EQ(Value(DeviceSection, "LastProf"), "Home");
    EXPECT_EQ(Value("LastApplyProf", "ProfileName"), "(EditingProfile)");
    // The engine goes first, so the check sees the lock as its destruction leaves it.
    engine.reset();
    EXPECT_TRUE(engine_test::LockIsFree(lib));
}

TEST_F(ConnectOverSimulation, NewNetworkSettingsFindTheAdapterAgainAtTheThirdProbe) {
    auto engine = Engine();
    WLProfile profile = HomeProfile(*engine, "Fixed", "correct horse battery");
    profile.ApplyNetwork = 1;
    profile.NI.wNetFlags = 1;
    const std::uint8_t address[4] = {192, 168, 1, 77};
    const std::uint8_t mask[4] = {255, 255, 255, 0};
    std::memcpy(profile.NI.IpAddr, address, 4);
    std::memcpy(profile.NI.IpMask, mask, 4);
    // Calls made up to this point are subtracted, so only the probes of this apply are counted.
    const int probes = world.CallCount("VantorWL_DevDetect");
    engine->Connect(profile);
    // The engine was never started, so the whole apply runs on this thread and the counts are
    // final when the call returns.
    engine->DoConnect();
    EXPECT_EQ(world.CallCount("VantorWL_DevDetect") - probes, 3);
    // Two seconds between the probes, then the settle second.
    EXPECT_EQ(sleeps->Taken(), (std::vector<DWORD>{1000, 1000, 1000}));
    EXPECT_EQ(Value(DeviceSection, "LastProf"), "Fixed");
}

TEST_F(ConnectOverSimulation, BeforeWindows2000TheIPHelperRenewsThroughTheSimulatedAdapter) {
    auto engine = Engine();
    engine->Connect(HomeProfile(*engine, "Home", "correct horse battery"));
    engine->DoConnect();
    // The profile is applied before the system kind changes, so only the IPConfig call below runs
    // as Windows 98.
    global.OSKind = okWin98;
    engine->IPConfig(ipRelease | ipRenew);
    ASSERT_NE(engine->IPThread, nullptr);
    // Release and renew run on the engine's IP thread; the counts are complete only after it has
    // ended.
    engine->IPThread->WaitFor(INFINITE);
    EXPECT_EQ(world.CallCount("VantorSimIp_Release"), 1);
    EXPECT_EQ(world.CallCount("VantorSimIp_Renew"), 1);
    engine.reset();
    ULONG size = 0;
    // A null buffer of size 0 would give ERROR_BUFFER_OVERFLOW if an adapter were still listed.
    // ERROR_NO_DATA means that none is left.
    EXPECT_EQ(GetAdaptersInfo(nullptr, &size), ERROR_NO_DATA) << "unregistered with the engine";
}
