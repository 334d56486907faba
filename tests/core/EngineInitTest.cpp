/*
 * Checks what a newly made engine holds and what it has asked of the fake library by then.
 * Settings, stored profiles and system state are put into the fixture first, because the engine
 * reads them while it is being made; the tests then compare its profiles, the fake's call notes
 * and the values written back to the settings. A normal start, a start as a service and the
 * hand-over job for the system's wireless service are covered in turn.
 */
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using engine_test::EngineFixture;
using engine_test::Fake;

namespace {

// One settings text and the default station and access point profiles expected from it. The text
// is the whole input, so keys missing from it show the built-in values.
struct DefaultCase {
    const char* what;
    std::string settings;
    std::string name, ssid;
    int channel;
    std::string apName, apSsid;
    int apChannel;
};

// GoogleTest finds this by overload when it prints a parameter; without it a failing case would be
// shown as raw bytes.
void PrintTo(const DefaultCase& c, std::ostream* out) {
    *out << c.what;
}

class DefaultProfiles : public testing::TestWithParam<DefaultCase> {};

// The band decides which channel key counts. With DefAPBand=2 and no 5 GHz channel given, the
// access point gets 36, whereas DefAPBand=12 takes the 44 of DefAPChA. Over-long values are cut,
// not refused: 70 letters become 64 for a name and 40 become 32 for an SSID. An empty name falls
// back to the built-in one, but an empty SSID is kept as it is.
const DefaultCase DefaultCases[] = {
    {"built_in_defaults", "", "Default", "ANY", 6, "Default_SoftAP", "WLAN_AP", 6},
    {"band_a_takes_the_5_GHz_channels", "[Setting]\nDefBand=2\nDefChA=40\nDefAPBand=2\n", "Default",
     "ANY", 40, "Default_SoftAP", "WLAN_AP", 36},
    {"a_2_4_GHz_ap_mode_takes_the_2_4_GHz_channel", "[Setting]\nDefAPBand=3\nDefAPChB=11\n",
     "Default", "ANY", 6, "Default_SoftAP", "WLAN_AP", 11},
    {"a_mixed_ap_mode_takes_the_5_GHz_channel", "[Setting]\nDefAPBand=12\nDefAPChA=44\n", "Default",
     "ANY", 6, "Default_SoftAP", "WLAN_AP", 44},
    {"empty_names_stay_named_empty_ssids_stay_empty",
     "[Setting]\nDefProfName=\nDefProfSSID=\nDefAPProfName=\nDefAPProfSSID=\n", "Default", "", 6,
     "Default_SoftAP", "", 6},
    {"names_and_ssids_are_cut_to_their_fields",
     "[Setting]\nDefProfName=" + std::string(70, 'd') + "\nProfSSID=" + std::string(40, 's') +
         "\nAPProfName=" + std::string(70, 'a') + "\n",
     std::string(64, 'd'), std::string(32, 's'), 6, std::string(64, 'a'), "WLAN_AP", 6},
    {"own_names_win", "[Setting]\nProfName=Home\nProfSSID=HomeNet\nAPProfName=Spot\n", "Home",
     "HomeNet", 6, "Spot", "WLAN_AP", 6},
};

TEST_P(DefaultProfiles, FollowTheSettings) {
    const DefaultCase& c = GetParam();
    EngineFixture f;
    f.Settings(c.settings);
    const auto engine = f.MakeEngine();
    const WLProfile& p = engine->DefProf;
    const WLProfile& ap = engine->DefAPProf;
    EXPECT_EQ(std::string(p.ProfileName), c.name);
    // The name is stored twice in a profile, and both copies must agree, also after a fallback or
    // a cut.
    EXPECT_EQ(std::string(p.NI.sz_CurProfile), c.name);
    EXPECT_EQ(std::string(p.Ssid1), c.ssid);
    EXPECT_EQ(p.Channel, c.channel);
    EXPECT_EQ(std::string(ap.ProfileName), c.apName);
    EXPECT_EQ(std::string(ap.NI.sz_CurProfile), c.apName);
    EXPECT_EQ(std::string(ap.Ssid1), c.apSsid);
    EXPECT_EQ(ap.Channel, c.apChannel);
}

INSTANTIATE_TEST_SUITE_P(Settings, DefaultProfiles, testing::ValuesIn(DefaultCases),
                         [](const testing::TestParamInfo<DefaultCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in a case
                             // name, so the texts in the table must keep to these.
                             return std::string(info.param.what);
                         });

} // namespace

TEST(EngineStart, CreatesAndStoresTheDefaultProfilesOfAnEmptyLibrary) {
    EngineFixture f;
    const auto engine = f.MakeEngine();

    // The four start calls first, all under the lock, then the lists and
    // the first scan.
    const std::vector<std::string> first(Fake().calls.begin(), Fake().calls.begin() + 4);
    EXPECT_EQ(first, (std::vector<std::string>{"DevDetect", "QueryOID", "GetWLANDomain",
                                               "GetWLANDriverPath"}));
    // The fake notes here the calls made without the library lock, so an empty list covers the
    // whole start and not just the first four calls.
    EXPECT_TRUE(Fake().unlocked.empty());
    EXPECT_EQ(Fake().Count("SiteSurveyScan"), 1);
    EXPECT_EQ(engine->MacAddr, "00:1A:2B:3C:4D:5E");
    EXPECT_EQ(engine->Domain, "ETSI");
    EXPECT_STREQ(engine->Device.HWID, "PCI\\VEN_1814&DEV_0201");
    EXPECT_TRUE(engine->DriverFile.IsEmpty());
    EXPECT_TRUE(engine->DriverVersion.IsEmpty());

    // With nothing stored, one profile of each kind is created, and both reach the library as well
    // as the engine's own lists and the settings.
    EXPECT_EQ(Fake().Names(), (std::vector<std::string>{"Default", "Default_SoftAP"}));
    ASSERT_EQ(engine->ProfList.size(), 1u);
    ASSERT_EQ(engine->APProfList.size(), 1u);
    EXPECT_EQ(f.Value(f.DeviceSection(), "ProfCount"), "1");
    EXPECT_EQ(f.Value(f.DeviceSection(), "Prof0"), "Default");
    EXPECT_EQ(f.Value(f.DeviceSection(), "APProf0"), "Default_SoftAP");
    EXPECT_STREQ(f.global.EditProf.ProfileName, "Default_SoftAP"); // the last one built

    const WLProfile& p = *engine->ProfList[0];
    EXPECT_EQ(p.FuncMode, pkStation);
    EXPECT_STREQ(p.Ssid1, "ANY");
    EXPECT_EQ(p.QosEnabled, 1);
    EXPECT_EQ(p.ABGMode, 34);
    EXPECT_EQ(p.AdHocBand, 1);
    EXPECT_EQ(p.TxRate, 15);
    EXPECT_EQ(p.NetworkMode, 1);
    EXPECT_EQ(p.FragThreshold, 2346);
    EXPECT_EQ(p.RTSThreshold, 2347);
    EXPECT_EQ(p.PreambleMode, ptAuto);
    EXPECT_EQ(p.AuthenticationMode, Ndis802_11AuthModeAutoSwitch);
    EXPECT_EQ(p.WEPKeyFormat, kfHex);
    // The access point profile differs from the station's in more than its kind: mode 11 instead
    // of 34, open authentication instead of automatic switching, and a long preamble instead of an
    // automatic one.
    const WLProfile& ap = *engine->APProfList[0];
    EXPECT_EQ(ap.FuncMode, pkAP);
    EXPECT_STREQ(ap.Ssid1, "WLAN_AP");
    EXPECT_EQ(ap.ABGMode, 11);
    EXPECT_EQ(ap.AuthenticationMode, Ndis802_11AuthModeOpen);
    EXPECT_EQ(ap.PreambleMode, ptLong);
    EXPECT_EQ(ap.QosEnabled, 1);
    EXPECT_EQ(f.sink.Count(ncProfListChanged), 2);
}

TEST(EngineStart, StoredProfilesAndTheDomainSettingAreKept) {
    EngineFixture f;
    f.Settings("[PCI\\VEN_1814&DEV_0201]\nDomain=MKK\nEnableSoftAP=1\nEnableAntenna=1\n");
    // One profile of each kind is enough to keep the engine from creating its defaults, hence no
    // SetWLProfile call at the end.
    Fake().Add("Office", pkStation);
    Fake().Add("Spot", pkAP);
    const auto engine = f.MakeEngine();
    EXPECT_EQ(engine->Domain, "MKK");
    EXPECT_TRUE(engine->EnableSoftAP);
    EXPECT_TRUE(engine->EnableAntenna);
    EXPECT_EQ(Fake().Names(), (std::vector<std::string>{"Office", "Spot"}));
    EXPECT_EQ(Fake().Count("SetWLProfile"), 0);
}

TEST(EngineStart, AServiceStartReadsNoListsUntilTheStoreIsFirstUsed) {
    EngineFixture f;
    f.Settings("[PCI\\VEN_1814&DEV_0201-9999]\nProfCount=2\nProf0=Office\nProf1=Home\n");
    // The library holds Home before Office while the settings name Office first, so the order
    // checked below can only come from the settings.
    Fake().Add("Home", pkStation);
    Fake().Add("Office", pkStation);
    const auto engine = f.MakeEngine(sfService);
    EXPECT_EQ(Fake().Count("EnumWLProfiles"), 0);
    EXPECT_EQ(Fake().Count("SiteSurveyScan"), 0);
    EXPECT_TRUE(engine->ProfList.empty());
    EXPECT_TRUE(engine->APProfList.empty());

    // First use: the profile root is given, the lists are read in their
    // stored order, and an added profile goes after them.
    std::vector<WLProfile> list;
    engine->GetProfileList(pkStation, list);
    EXPECT_EQ(Fake().profileDirs, (std::vector<std::string>{"Quillon"}));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_STREQ(list[0].ProfileName, "Office");
    ASSERT_TRUE(engine->AddProfile(engine_test::Profile("Cafe")));
    // The new profile takes the next free index: the count goes from 2 to 3 and Cafe becomes
    // Prof2, leaving Prof0 untouched.
    EXPECT_EQ(f.Value(f.DeviceSection(), "ProfCount"), "3");
    EXPECT_EQ(f.Value(f.DeviceSection(), "Prof0"), "Office");
    EXPECT_EQ(f.Value(f.DeviceSection(), "Prof2"), "Cafe");
    // Adding a profile is a second use of the store and must not give the profile root again.
    EXPECT_EQ(Fake().profileDirs.size(), 1u);
}

TEST(EngineStart, TheHandOverJobIsQueuedOnlyFromWindowsXPOn) {
    struct Case {
        // The system and service state a case starts from, then the flag the engine should keep
        // and the values it should send to the service.
        std::int32_t osKind;
        int serviceState; // 4 running
        bool expectedFlag;
        std::vector<int> expectedSets;
    };
    const Case cases[] = {
        {okWin2000, 1, false, {}},
        {okWinXP, 1, true, {1}},
        {okWinXP, 4, true, {}},
    };
    // A fixture per case keeps the call counts and noted service settings of one case out of the
    // next.
    for (const Case& c : cases) {
        EngineFixture f;
        f.Settings("[Setting]\nEnableZeroCfg=1\n");
        f.global.OSKind = c.osKind;
        Fake().wzcState = c.serviceState;
        const auto engine = f.MakeEngine();
        EXPECT_EQ(engine->EnableZeroCfg, c.expectedFlag) << c.osKind;
        // Runs the queued jobs on this thread; the engine's own thread is not started.
        engine->LaunchToDoFunc();
        // On Windows 2000 the setting is dropped and the service is not even asked. From XP on it
        // is asked once, and only the stopped service of the second case (state 1) is sent a 1; in
        // state 4 nothing needs to be set.
        EXPECT_EQ(Fake().Count("Get_WZCService"), c.osKind >= okWinXP ? 1 : 0) << c.osKind;
        EXPECT_EQ(Fake().wzcSets, c.expectedSets) << c.osKind;
    }
}
