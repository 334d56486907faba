// The engine's services for the pages over a scripted library.
#include "DetectTestSupport.h"
#include "core/WLRecords.h"
#include "platform/WinSync.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

using detect_test::ScriptedFixture;
using detect_test::Site;

namespace {

// Joins the scripted library and its settings with the test framework, so the tests can call the
// fixture's members directly. The base classes are set up anew for each test.
class Services : public testing::Test, public ScriptedFixture {
protected:
    // The survey buffer of the library: count, then the entries.
    void Survey(const std::vector<NDIS_WLAN_BSSID_EX>& entries, std::uint32_t count) {
        // The zeros matter: slots beyond the given entries then read as entries without name and
        // address. The count is passed on its own, so a test can state more entries than there
        // are.
        script->survey.assign(kSiteSurveyBufferSize, 0);
        std::memcpy(script->survey.data(), &count, 4);
        for (std::size_t i = 0; i < entries.size() && i < kSiteSurveyMaxEntries; ++i)
            std::memcpy(script->survey.data() + 4 + i * 120, &entries[i], 120);
    }
    // Runs after each test, so a library call noted as made without the lock fails even a test
    // that has no expectation about locking.
    void TearDown() override { EXPECT_TRUE(script->unlocked.empty()); }
};

// Starts from zeros, so the members not set here are the same for each certificate. The name has
// to fit its field, as strcpy does not check.
CertInfo Certificate(const char* name) {
    CertInfo info{};
    std::strcpy(info.Name, name);
    std::strcpy(info.Issuer, "Campus Root CA");
    return info;
}

} // namespace

TEST_F(Services, TheSiteListDropsUnnamedUnaddressedAndRepeatedEntries) {
    NDIS_WLAN_BSSID_EX noLength = Site("Gone", 9);
    // Still holds the text Gone; the length alone makes it unnamed.
    noLength.Ssid.SsidLength = 0;
    NDIS_WLAN_BSSID_EX hidden = Site("Hidden", 10);
    // The opposite case: the length is kept, but the text starts with a zero byte and so is empty.
    hidden.Ssid.Ssid[0] = 0;
    NDIS_WLAN_BSSID_EX noAddress = Site("NoMac", 0);
    std::memset(noAddress.MacAddress, 0, 6);
    NDIS_WLAN_BSSID_EX tooLong = Site("Long", 11);
    // One more than the 32 bytes an SSID can have.
    tooLong.Ssid.SsidLength = 33;
    // Exactly 32 characters, which leaves no room for a terminator and is still a valid name.
    NDIS_WLAN_BSSID_EX full = Site("0123456789abcdef0123456789ABCDEF", 12);
    const std::vector<NDIS_WLAN_BSSID_EX> entries = {
        Site("Cafe", 1), Site("Cafe", 1), Site("Cafe", 2), noLength,
        hidden,          noAddress,       tooLong,         full,
        Site("Cafe", 1)};
    // A count above 256 is read as 256 (the rest of the buffer is zero).
    for (const std::uint32_t count : {static_cast<std::uint32_t>(entries.size()), 100000u}) {
        Survey(entries, count);
        auto engine = MakeEngine();
        TSiteList list;
        engine->GetSiteList(list);
        // Name and last address byte together identify an entry. Cafe is listed three times with
        // address 1 and once with address 2: the repeats go, but the second address stays as an
        // entry of its own.
        std::vector<std::pair<std::string, int>> seen;
        for (const auto& e : list)
            seen.emplace_back(SsidText(e.Ssid).str(), e.MacAddress[5]);
        EXPECT_EQ(seen, (std::vector<std::pair<std::string, int>>{
                            {"Cafe", 1}, {"Cafe", 2}, {"0123456789abcdef0123456789ABCDEF", 12}}));
    }
}

TEST_F(Services, ASurveyEntryBecomesAProfileWithTheSecurityOfItsCode) {
    auto engine = MakeEngine();
    struct Case {
        std::uint32_t code;
        std::int32_t encryption;
        std::int32_t cipher; // WPAEncryptionType, 0: not checked
        std::int32_t wepLevel;
    };
    // Codes that match no known form, such as 16, 1000 or 2020, count as an open network. Some
    // unknown endings within a known group keep the group and fall back to TKIP: 99 gives stWPAPSK
    // and 199 gives stWPA2PSK, both with wcTKIP.
    const Case cases[] = {
        {0, stNone, 0, wepNone},          {1, stWEP, 0, wep64},        {5, stNone, 0, wepNone},
        {10, stWPA, wcTKIP, 0},           {13, stWPA, wcAES, 0},       {15, stWPA, wcTKIP, 0},
        {1014, stWPA, wcAES, 0},          {20, stWPAPSK, wcTKIP, 0},   {24, stWPAPSK, wcAES, 0},
        {99, stWPAPSK, wcTKIP, 0},        {1023, stWPAPSK, wcAES, 0},  {1099, stWPAPSK, wcTKIP, 0},
        {110, stWPA2, wcTKIP, 0},         {114, stWPA2, wcAES, 0},     {122, stWPA2PSK, wcTKIP, 0},
        {123, stWPA2PSK, wcAES, 0},       {199, stWPA2PSK, wcTKIP, 0}, {16, stNone, 0, wepNone},
        {1113, stNone, 0, wepNone},       {1000, stNone, 0, wepNone},  {2020, stNone, 0, wepNone},
        {0xFFFFFFFF, stNone, 0, wepNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        WLProfile profile{};
        engine->SiteToProfile(Site("Cafe", 1, c.code), profile);
        EXPECT_EQ(profile.EncryptionMethod, c.encryption);
        EXPECT_EQ(profile.WEPEncryptionLevel, c.wepLevel);
        // Without WPA the cipher plays no part, so those rows carry 0 and skip the check.
        if (c.cipher != 0) {
            EXPECT_EQ(profile.WPAEncryptionType, c.cipher);
        }
    }
    WLProfile profile{};
    engine->SiteToProfile(Site("0123456789abcdef0123456789ABCDEF", 1, 0), profile);
    // All 32 characters arrive, with the terminator behind them.
    EXPECT_STREQ(profile.Ssid1, "0123456789abcdef0123456789ABCDEF");
    // The survey gives no profile name, so the default profile's name stays.
    EXPECT_STREQ(profile.ProfileName, engine->DefProf.ProfileName);
    EXPECT_EQ(profile.Channel, 6);
    EXPECT_EQ(profile.ABGMode, engine->SupportMode);
    EXPECT_EQ(profile.NetworkMode, Ndis802_11Infrastructure);
    EXPECT_TRUE(script->unlocked.empty()) << "the conversion needs no lock";
}

TEST_F(Services, AnAdHocEntryTakesABandTheAdapterMayUseForAdHoc) {
    struct Case {
        const char* settings;
        std::int32_t mode;
        std::int32_t type;
        std::int32_t band;
    };
    const std::int32_t adhoc = Ndis802_11IBSS;
    // When 802.11g is not allowed for ad hoc, an OFDM24 cell falls back to 802.11b. With AdHocB=0
    // as well, this second choice fails too and the default band 1 is left in place.
    const Case cases[] = {
        {"", adhoc, Ndis802_11OFDM24, Ndis802_11OFDM24},
        {"", adhoc, Ndis802_11DS, Ndis802_11DS},
        {"", adhoc, Ndis802_11OFDM5, Ndis802_11OFDM5},
        // 802.11g not allowed for ad hoc: the cell runs as 802.11b.
        {"EnableAdHocG=0\n", adhoc, Ndis802_11OFDM24, Ndis802_11DS},
        // Not usable: the default profile's band stays.
        {"AdHocA=0\n", adhoc, Ndis802_11OFDM5, 1},
        {"EnableAdHocG=0\nAdHocB=0\n", adhoc, Ndis802_11OFDM24, 1},
        // An infrastructure entry keeps it too.
        {"", Ndis802_11Infrastructure, Ndis802_11OFDM5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        // Written before the engine is made, so that each case starts with its own settings.
        Settings(std::string("[Setting]\n") + c.settings);
        auto engine = MakeEngine();
        // The rows that expect an unchanged band rely on this value.
        ASSERT_EQ(engine->DefProf.AdHocBand, 1);
        WLProfile profile{};
        engine->SiteToProfile(Site("Cell", 1, 0, c.mode, c.type), profile);
        EXPECT_EQ(profile.AdHocBand, c.band);
        EXPECT_EQ(profile.NetworkMode, c.mode);
    }
}

TEST_F(Services, ABandKeyOfTheDomainOverridesTheBandKey) {
    Settings("[Setting]\nAdHocA=1\nAdHocA_ETSI=0\n");
    auto engine = MakeEngine();
    ASSERT_EQ(engine->Domain, "ETSI");
    // AdHocA_ETSI=0 wins over AdHocA=1, so bmA is missing.
    EXPECT_EQ(engine->GetUsableAdHocBand(wmABG), bmB | bmG);
    // Changed on the running engine, which shows that the domain is looked at in each call. FCC
    // has no key of its own, so AdHocA=1 counts and bmA is back.
    engine->Domain = "FCC";
    EXPECT_EQ(engine->GetUsableAdHocBand(wmABG), bmB | bmG | bmA);
    EXPECT_EQ(engine->GetUsableAdHocBand(wmGTurbo), bmG) << "never a turbo bit";
}

TEST_F(Services, ChannelListsAskOnlyForUsableBandsAndNeverOverrunTheirBuffers) {
    script->channels = {{bmB, {1, 2, 3}}, {bmG, {1, 6, 11, 13}}, {bmA, {36, 40}}};
    Settings("[Setting]\nSupportMode=3\n"); // 802.11g only
    auto engine = MakeEngine();
    int channels[16] = {};
    // Three bands are asked for, but the setting allows 802.11g only. The library is asked once
    // and its four channels are the whole result.
    EXPECT_EQ(engine->GetAllowedCh(channels, 8, bmB | bmG | bmA), 4);
    EXPECT_EQ(script->channelBands, std::vector<int>{bmG});
    // The fifth place is still 0, so nothing was written behind the four channels.
    EXPECT_EQ((std::vector<int>(channels, channels + 5)), (std::vector<int>{1, 6, 11, 13, 0}));

    Settings("[Setting]\nSupportMode=14\n");
    engine = MakeEngine();
    engine->Domain = "ABCDEFGHIJKLMNOP";
    script->channelBands.clear();
    std::fill(std::begin(channels), std::end(channels), 0);
    // The bands give 3 + 4 + 2 = 9 channels, which just fills the stated room.
    EXPECT_EQ(engine->GetSoftAPAllowedCh(channels, 9, bmB | bmG | bmA), 9);
    EXPECT_EQ(script->channelBands, (std::vector<int>{bmB, bmG, bmA}));
    EXPECT_EQ(script->channelDomain, "ABCDEFGHIJK") << "11 characters of the domain";
    // Channels 1, 6 and 11 may appear more than once in such a list: the results of the bands are
    // put one after the other and not merged.
    EXPECT_EQ((std::vector<int>(channels, channels + 8)),
              (std::vector<int>{1, 2, 3, 1, 6, 11, 13, 36}));
    // One call for each band, through the library's separate function for AP mode.
    EXPECT_EQ(script->Count("GetAPAllowedChannel"), 3);

    // More than the caller's room: the count only.
    std::fill(std::begin(channels), std::end(channels), -1);
    // Nine channels do not fit into eight places. The result is larger than the room given, which
    // tells the caller that the buffer was not filled.
    EXPECT_EQ(engine->GetAllowedCh(channels, 8, bmB | bmG | bmA), 9);
    EXPECT_EQ(channels[0], -1);

    // A library count beyond the 512 places left: nothing at all.
    script->channelCountOverride = {{bmG, 510}};
    // The first band has used 3 of the 512 places, so 509 are left and a count of 510 cannot be
    // right. The channels already collected are given up as well.
    EXPECT_EQ(engine->GetAllowedCh(channels, 8, bmB | bmG | bmA), 0);
    EXPECT_EQ(channels[0], -1);
}

namespace {

// A library whose certificate list is invalidated by the next call, which
// another thread makes as soon as the lock is free.
COrvelLib* raceLib = nullptr;
// Kept outside the function because the test has to join it: destroying a thread that is still
// joinable ends the program.
std::thread racer;

// Stands in for a library function, so it has to be a plain function and finds its data through
// globals.
std::int32_t EnumCertificatesThenRace(CertInfo** out, std::int32_t) {
    auto& certificates = detect_test::TheScript().certificates;
    *out = certificates.data();
    // Started while the engine still holds the lock, so the thread has to wait in WaitLock until
    // the engine lets go.
    racer = std::thread([&certificates] {
        if (!raceLib->WaitLock(nullptr))
            return;
        // Overwrites the names in place. The pointer handed out stays valid, but what it points to
        // changes, so a copy made after the release could hold the new text.
        for (CertInfo& c : certificates)
            std::strcpy(c.Name, "gone");
        raceLib->ReleaseLock();
    });
    return static_cast<std::int32_t>(certificates.size());
}

} // namespace

TEST_F(Services, CertificatesAreCopiedBeforeTheLibraryLockIsReleased) {
    auto engine = MakeEngine();
    script->certificates = {Certificate("alice"), Certificate("bob")};
    // Has to be set before the list is asked for, as the thread uses it at once.
    raceLib = &lib;
    lib.VantorWL_EnumCertificates = &EnumCertificatesThenRace;
    TCertList list;
    engine->GetCertificateList(list, ckPersonal);
    // Waits for the overwriting to finish. Without it the check of the script's own list below
    // could run too early and read the names while they are being changed.
    racer.join();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_STREQ(list[0].Name, "alice");
    EXPECT_STREQ(list[1].Name, "bob");
    // Shows that the thread did overwrite the library's list, so the right names above come from
    // an earlier copy and not from a race that never took place.
    EXPECT_STREQ(script->certificates[0].Name, "gone");
}

TEST_F(Services, ANullListOrAnImplausibleCountGivesNoCertificates) {
    auto engine = MakeEngine();
    script->certificates = {Certificate("alice")};
    struct Case {
        bool null;
        std::optional<int> count; // none: the list's size
        std::size_t expected;
    };
    // Only the first row is a plausible answer. The others are a null list with a count of 1, a
    // negative count and a count far beyond any real list; each has to give an empty list without
    // reading entries.
    const Case cases[] = {
        {false, std::nullopt, 1}, {true, 1, 0}, {false, -6, 0}, {false, 1 << 30, 0}};
    for (const Case& c : cases) {
        script->nullCertificates = c.null;
        script->certificateCount = c.count;
        TCertList list;
        engine->GetCertificateList(list, ckCA);
        EXPECT_EQ(list.size(), c.expected) << c.count.value_or(0);
    }
}

TEST_F(Services, TheStationListEndsAtTheFirstEmptyAddressOrAfter1024) {
    auto engine = MakeEngine();
    script->stations.assign(kStationListBufferSize, 0);
    for (std::size_t i = 0; i < kStationListMaxEntries; ++i) {
        // Keeps each address from being all zero, above all the first one, where both index bytes
        // are 0 and the list would end at once.
        script->stations[i * 6] = 0x02;
        // The index is spread over the last two bytes: entry 1023 is 0x3FF and gives 3 and 0xFF,
        // which the checks below look for.
        script->stations[i * 6 + 4] = static_cast<std::uint8_t>(i >> 8);
        script->stations[i * 6 + 5] = static_cast<std::uint8_t>(i);
    }
    TStationList list;
    engine->GetStationList(list);
    ASSERT_EQ(list.size(), 1024u);
    EXPECT_EQ(list[1023][4], 3);
    EXPECT_EQ(list[1023][5], 0xFF);

    // Empties the fourth address. The ones behind it are still filled, but the list ends with the
    // three before it.
    std::memset(script->stations.data() + 3 * 6, 0, 6);
    // Emptied so that the size below counts the second call alone.
    list.clear();
    engine->GetStationList(list);
    EXPECT_EQ(list.size(), 3u);
}

TEST_F(Services, TheAntennaIsSetOnlyWhenTheSettingAllowsIt) {
    auto engine = MakeEngine();
    engine->SetAntenna(4);
    // Without the setting, no request reaches the library at all.
    EXPECT_TRUE(script->oids.empty());
    Settings("[Setting]\nEnableAntenna=1\n");
    // The changed setting is tried with a new engine, not with the one already running.
    engine = MakeEngine();
    engine->SetAntenna(4);
    ASSERT_EQ(script->oids.size(), 1u);
    EXPECT_EQ(script->oids[0].first, 0xFF0201BAu);
    EXPECT_EQ(script->oids[0].second, 4);
}

// The conversions reach the library bound to this engine (the program's own
// binding stays unloaded here) and run while the lock is held elsewhere.
TEST_F(Services, ConversionsReachTheEnginesLibraryWithoutTheLock) {
    auto engine = MakeEngine();
    // Held by the test during the calls below, so each conversion is recorded with the lock taken.
    ASSERT_TRUE(engine->LockDll());
    EXPECT_EQ(engine->FrequencyToChannel(2437000), 6);
    EXPECT_EQ(engine->ChannelToFrequency(6), 2437000u);
    const std::uint8_t address[4] = {192, 168, 1, 20};
    char text[260] = "x";
    EXPECT_EQ(engine->IPDataToStr(address, text), 1);
    EXPECT_STREQ(text, "192.168.1.20");
    WEPPassphraseKeys keys{};
    EXPECT_EQ(engine->PassphraseToWEPKey("secret", wep64, &keys), 1);
    // Compares the third key, so the whole set has to be filled and not just the first entry.
    EXPECT_EQ(std::string(keys.Key[2]), detect_test::PhraseKey("secret", wep64, 2));
    engine->UnlockDll();

    // One entry for each of the four calls above; none reached the library twice.
    ASSERT_EQ(script->conversions.size(), 4u);
    for (const auto& c : script->conversions)
        EXPECT_TRUE(c.lockHeld) << c.name;
    // The program's own binding has no such function, so the calls can only have gone through the
    // engine's.
    EXPECT_EQ(OrvelLib.VantorWL_PassphraseToWEPKey, nullptr);
}

TEST_F(Services, ASurveyEntryTakesItsChannelThroughTheConversion) {
    auto engine = MakeEngine();
    WLProfile profile{};
    engine->SiteToProfile(Site("Cafe", 1), profile);
    EXPECT_EQ(profile.Channel, 6);
    ASSERT_EQ(script->conversions.size(), 1u);
    EXPECT_EQ(script->conversions[0].name, "FrequencyToChannel");
    // The counterpart to the test above: with nobody holding the lock, the engine does not take it
    // for the conversion either.
    EXPECT_FALSE(script->conversions[0].lockHeld);
}
