// The simulated library's profile store, its buffer bounds, its test hooks
// and the WEP pass-phrase keys.

#include "SimTestSupport.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace simtest {
namespace {

// Fills the whole record, padding included, with bytes that step by 7 from the seed and wrap at
// 256: seed 1 gives 1, 8, 15 and so on. Two different seeds differ in every byte, so a memcmp over
// the record shows a mixed-up, shortened or partly written profile. The text fields hold pattern
// bytes too, with no terminator promised, so these records suit byte comparison and not reading as
// strings.
WLProfile Patterned(std::uint8_t seed) {
    WLProfile p;
    auto* bytes = reinterpret_cast<std::uint8_t*>(&p);
    for (std::size_t i = 0; i < sizeof p; ++i) {
        bytes[i] = static_cast<std::uint8_t>(seed + i * 7);
    }
    return p;
}

// Asks for index 0, 1, 2 and so on until the answer is no longer 1. The end of the list (0) and a
// store that could not be read completely (-1) look the same here; tests that must tell them apart
// use Listing(), whose second value is the closing answer.
std::vector<std::string> Names(SimLibrary& lib) {
    std::vector<std::string> names;
    char name[kProfileNameBufferSize];
    for (int i = 0; lib.VantorWL_EnumWLProfiles(i, name) == 1; ++i) {
        names.emplace_back(name);
    }
    return names;
}

using SimStore = SimTest;

// Stores names that would be dangerous or meaningless as paths, reads each one back by its exact
// bytes, then walks the data folder to see where the files really went. A separate seed for each
// name makes two names that share a file show up as a wrong record.
TEST_F(SimStore, ProfilesRoundTripWholeAndNamesNeverBecomePaths) {
    Start();
    const std::vector<std::string> names = {"Home", "a/b", "../../escape", "..", "Caf\xC3\xA9"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        const WLProfile p = Patterned(static_cast<std::uint8_t>(i));
        ASSERT_EQ(lib_.VantorWL_SetWLProfile(names[i].c_str(), &p), 1) << names[i];
    }
    EXPECT_EQ(Names(lib_), names); // in storing order, as given
    for (std::size_t i = 0; i < names.size(); ++i) {
        WLProfile got{};
        ASSERT_EQ(lib_.VantorWL_GetWLProfile(names[i].c_str(), &got), 1) << names[i];
        const WLProfile want = Patterned(static_cast<std::uint8_t>(i));
        EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << names[i];
    }
    // Every file lies in one private folder of the data folder, mode 0600.
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(dir_.Path() / "home")) {
        struct stat st {};
        ASSERT_EQ(::stat(entry.path().c_str(), &st), 0);
        if (entry.is_regular_file()) {
            ++files;
            EXPECT_EQ(st.st_mode & 0777, 0600u) << entry.path();
            // The grandparent must be "profiles", so a file lies exactly one folder below it. A
            // name such as "a/b" that made a folder of its own would put its file one level too
            // deep and fail here.
            EXPECT_EQ(entry.path().parent_path().parent_path(), dir_.Path() / "home/profiles");
        } else {
            EXPECT_EQ(st.st_mode & 0777, 0700u) << entry.path();
        }
    }
    // One file for each name: fewer would mean that two names share a file, more that a store
    // leaves something behind.
    EXPECT_EQ(files, static_cast<int>(names.size()));
    // Joined to home/profiles, "../../escape" would land here, outside the tree walked above.
    // Joined to the folder one level deeper it would land in home, where the grandparent check
    // catches it.
    EXPECT_FALSE(fs::exists(dir_.Path() / "escape"));
}

// Case is folded byte by byte for ASCII letters only, both when a profile is replaced and when it
// is looked up or deleted. The bytes of an accented letter must match exactly.
TEST_F(SimStore, NamesIgnoreTheCaseOfLettersAToZOnly) {
    Start();
    const WLProfile first = Patterned(1);
    const WLProfile second = Patterned(2);
    ASSERT_EQ(lib_.VantorWL_SetWLProfile("Office", &first), 1);
    ASSERT_EQ(lib_.VantorWL_SetWLProfile("Second", &first), 1);
    ASSERT_EQ(lib_.VantorWL_SetWLProfile("OFFICE", &second), 1); // replaces, keeps its place
    EXPECT_EQ(Names(lib_), (std::vector<std::string>{"OFFICE", "Second"}));
    WLProfile got{};
    ASSERT_EQ(lib_.VantorWL_GetWLProfile("office", &got), 1);
    EXPECT_EQ(std::memcmp(&got, &second, sizeof got), 0);
    // Asked before the accented name is stored, so that the hit further down can only come from
    // that store.
    EXPECT_EQ(lib_.VantorWL_GetWLProfile("CAF\xC3\xA9", &got), 0);

    ASSERT_EQ(lib_.VantorWL_SetWLProfile("caf\xC3\xA9", &first), 1);
    EXPECT_EQ(lib_.VantorWL_GetWLProfile("CAF\xC3\x89", &got), 0); // É is not é here
    // Only C, A and F differ in case from the stored name; the two bytes of the last letter are
    // the same, so this one is found.
    EXPECT_EQ(lib_.VantorWL_GetWLProfile("CAF\xC3\xA9", &got), 1);

    EXPECT_EQ(lib_.VantorWL_DeleteWLProfile("oFfIcE"), 1);
    EXPECT_EQ(lib_.VantorWL_GetWLProfile("Office", &got), 0);
    // The profile went with the delete above, which was spelled differently; deleting what is not
    // there answers 0.
    EXPECT_EQ(lib_.VantorWL_DeleteWLProfile("Office"), 0);
    EXPECT_EQ(lib_.VantorWL_SetWLProfile("", &first), 0);
}

TEST_F(SimStore, ProfileRootsAreKeptApart) {
    Start();
    const WLProfile p = Patterned(3);
    ASSERT_EQ(lib_.VantorWL_SetWLProfile("Shared", &p), 1);
    // A root that looks like a relative path is accepted as a plain name. It starts out empty,
    // although the profile stored just before is still in the other root.
    ASSERT_EQ(lib_.VantorWL_SetWLProfileDir("../Other/Root"), 1);
    EXPECT_TRUE(Names(lib_).empty());
    // Going back finds the profile again: changing the root selects another set of profiles and
    // neither moves nor clears the one left behind.
    ASSERT_EQ(lib_.VantorWL_SetWLProfileDir("Quillon"), 1);
    EXPECT_EQ(Names(lib_), std::vector<std::string>{"Shared"});
}

// Two loaded copies of the library keep their own state, as two processes do.
TEST_F(SimStore, EnumerationSeesAnotherProcessAddAndDeleteBetweenCalls) {
    Start();
    SimLibrary other;
    const std::string copy = dir_ / "VantorWL-other.DLL";
    // The dynamic loader hands back the object it already has when the same file is loaded twice,
    // and both users would then share one set of globals. A copy under another path gets its own.
    fs::copy_file(BinDir() + "/VantorWL.DLL", copy);
    ASSERT_TRUE(other.Load(copy)) << ::dlerror();
    other.VantorWL_Initial("Quillon", 1);
    other.VantorWL_SetWLProfileDir("Quillon");

    const WLProfile p = Patterned(4);
    for (const char* name : {"One", "Two", "Three"}) {
        ASSERT_EQ(lib_.VantorWL_SetWLProfile(name, &p), 1);
    }
    char name[kProfileNameBufferSize];
    ASSERT_EQ(lib_.VantorWL_EnumWLProfiles(0, name), 1);
    EXPECT_STREQ(name, "One");
    // Deleting "Two" moves "Three" from index 2 to index 1, and "Four" joins at the end. The next
    // calls through lib_ must answer from the store as it is now; a list remembered since index 0
    // was read would still give "Two".
    ASSERT_EQ(other.VantorWL_DeleteWLProfile("two"), 1);
    ASSERT_EQ(other.VantorWL_SetWLProfile("Four", &p), 1);
    ASSERT_EQ(lib_.VantorWL_EnumWLProfiles(1, name), 1);
    EXPECT_STREQ(name, "Three");
    ASSERT_EQ(lib_.VantorWL_EnumWLProfiles(2, name), 1);
    EXPECT_STREQ(name, "Four");
    EXPECT_EQ(lib_.VantorWL_EnumWLProfiles(3, name), 0);
    EXPECT_EQ(Names(other), (std::vector<std::string>{"One", "Three", "Four"}));
}

// Each output buffer is made larger than the library's stated size and filled with a canary byte.
// After the call, the bytes from the permitted end onwards must still hold the canary. The inputs
// are chosen to reach or exceed each limit, because short ones would pass even if the limit were
// not kept.
TEST_F(SimStore, OutputsStayInsideTheirBuffers) {
    // Long texts and many stations, each next to a canary.
    std::string scenario =
        "[Adapter a]\nHWID=X\nMAC=00:11:22:33:44:55\nDriver=" + std::string(240, 'd') + "\\" +
        std::string(14, 'f') + "\nDescription=" + std::string(127, 'D') + "\n";
    // 1100 stations are more than the 1024 the list may return. The last two address bytes carry
    // the index, so each address is different: station 300 gets 02:2C, from 300 / 256 + 1 = 2 and
    // 300 % 256 = 44.
    for (int i = 0; i < 1100; ++i) {
        char mac[18];
        std::snprintf(mac, sizeof mac, "00:AA:00:00:%02X:%02X", (i >> 8) + 1, i & 0xFF);
        scenario += "[Station s" + std::to_string(i) + "]\nMAC=" + mac + "\n";
    }
    UseScenario(scenario);
    Start();
    Detect();
    constexpr std::uint8_t kCanary = 0xCD;
    // True when every byte from offset used to the end of the vector is still the canary. The area
    // before that offset is not looked at.
    const auto intact = [&](const std::vector<std::uint8_t>& buffer, std::size_t used) {
        return std::all_of(buffer.begin() + static_cast<std::ptrdiff_t>(used), buffer.end(),
                           [&](std::uint8_t b) { return b == kCanary; });
    };

    std::vector<std::uint8_t> path(kDriverPathSize + 16, kCanary);
    lib_.VantorWL_GetWLANDriverPath(reinterpret_cast<char*>(path.data()));
    EXPECT_TRUE(intact(path, kDriverPathSize));
    // The last byte inside the buffer was a canary before the call, so a zero here was written by
    // the library: even the longest path is terminated within its bounds.
    EXPECT_EQ(path[kDriverPathSize - 1], 0);

    // A scripted scan of 300 entries: at most 256, and never past the length given.
    std::vector<NDIS_WLAN_BSSID_EX> script(300);
    for (auto& e : script) {
        e.Ssid.SsidLength = 4;
        std::memcpy(e.Ssid.Ssid, "Test", 4);
    }
    ASSERT_EQ(lib_.VantorSim_SetScanScript(script.data(), 300), 1);
    std::vector<std::uint8_t> survey(kSiteSurveyBufferSize + 64, kCanary);
    // The length works both ways: it goes in as the room available and comes back as the bytes
    // used.
    std::uint32_t length = kSiteSurveyBufferSize;
    ASSERT_EQ(lib_.VantorWL_SiteSurveyGet(survey.data(), &length), 1);
    std::uint32_t count = 0;
    std::memcpy(&count, survey.data(), 4);
    EXPECT_EQ(count, 256u);
    EXPECT_TRUE(intact(survey, kSiteSurveyBufferSize));
    // The first survey filled this area, so the canary has to be laid again before the smaller one
    // can be judged.
    std::fill(survey.begin(), survey.end(), kCanary);
    // Room for the 4-byte count, two entries of 120 bytes and 100 bytes over, 344 in all. A third
    // entry does not fit whole, so the answer is 2 entries and a length of 4 + 240 = 244.
    length = 4 + 2 * 120 + 100;
    ASSERT_EQ(lib_.VantorWL_SiteSurveyGet(survey.data(), &length), 1);
    std::memcpy(&count, survey.data(), 4);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(length, 4u + 2 * 120);
    // Checked from the returned 244 and not from the 344 offered, so no part of a third entry may
    // be written into the spare bytes either.
    EXPECT_TRUE(intact(survey, length));

    // A soft AP with 1100 stations: 1024 addresses, no more.
    WLProfile ap{};
    ap.FuncMode = pkAP;
    ap.ABGMode = wmBG;
    std::memcpy(ap.Ssid1, "AP", 2);
    WLStatus status{};
    // The station list is asked for only after the adapter has been put into access point mode, by
    // turning the profile into a status and applying that.
    lib_.VantorWL_WLProfileToWLStatus(&ap, &status);
    std::int32_t out = 0;
    ASSERT_EQ(lib_.VantorWL_SetWLANStatus(&out, &status), 1);
    std::vector<std::uint8_t> stations(kStationListBufferSize + 64, kCanary);
    EXPECT_EQ(lib_.VantorWL_GetAPStationList(stations.data()), 1024);
    EXPECT_TRUE(intact(stations, kStationListBufferSize));

    std::vector<std::uint8_t> ip(kIPTextSize + 16, kCanary);
    // The longest dotted address: 15 characters and the terminator.
    const std::uint8_t address[4] = {255, 255, 255, 255};
    lib_.VantorWL_IPDataToStr(address, reinterpret_cast<char*>(ip.data()));
    EXPECT_TRUE(intact(ip, kIPTextSize));

    // A name longer than the record's name field is refused: it would never
    // list. The longest one stored is named inside the buffer.
    const WLProfile p{};
    EXPECT_EQ(lib_.VantorWL_SetWLProfile(std::string(400, 'N').c_str(), &p), 0);
    // 65 is the first length refused and 64, stored just below, the longest accepted; together
    // they fix the limit exactly.
    EXPECT_EQ(lib_.VantorWL_SetWLProfile(std::string(65, 'N').c_str(), &p), 0);
    const std::string longName(64, 'N');
    ASSERT_EQ(lib_.VantorWL_SetWLProfile(longName.c_str(), &p), 1);
    std::vector<std::uint8_t> name(kProfileNameBufferSize + 16, kCanary);
    ASSERT_EQ(lib_.VantorWL_EnumWLProfiles(0, reinterpret_cast<char*>(name.data())), 1);
    EXPECT_TRUE(intact(name, kProfileNameBufferSize));
    EXPECT_EQ(name[kProfileNameBufferSize - 1], 0);

    WEPPassphraseKeys keys;
    // With no zero byte left in the structure, the strlen below finds 26 only if the library wrote
    // both the digits and the terminator of each key: 13 key bytes at two hex digits each. The
    // phrase of 300 characters tests a long input at the same time.
    std::memset(&keys, kCanary, sizeof keys);
    ASSERT_EQ(lib_.VantorWL_PassphraseToWEPKey(std::string(300, 'p').c_str(), wep128, &keys), 1);
    for (const auto& key : keys.Key) {
        EXPECT_EQ(std::strlen(key), 26u);
    }
}

// Loads the library without initialising it or choosing a root, so the conversions must work on
// their own. Known phrases are checked first, then refused input, then many threads at once.
TEST(WepPassphrase, KeysMatchPublishedVectors) {
    SimLibrary lib;
    ASSERT_TRUE(lib.Load(BinDir() + "/VantorWL.DLL")) << ::dlerror();
    // The bytes field counts raw key bytes, while keys holds hex text of twice that length: 5
    // bytes are 10 digits, 13 bytes are 26.
    struct Case {
        const char* phrase;
        std::int32_t level;
        std::uint32_t bytes;
        const char* keys[4];
    };
    const Case cases[] = {
        // 64-bit: the four keys a router and a public generator give for "badpw".
        {"badpw", wep64, 5, {"02CB778981", "C27236DFB1", "C90C104FA2", "A804571CC0"}},
        // 128-bit: MD5 over the phrase repeated to 64 bytes, as a router gives it.
        {"Openthedoor",
         wep128,
         13,
         {"1C1F9289BA0A0A0EAA111785AB", "1C1F9289BA0A0A0EAA111785AB", "1C1F9289BA0A0A0EAA111785AB",
          "1C1F9289BA0A0A0EAA111785AB"}},
    };
    for (const Case& c : cases) {
        WEPPassphraseKeys keys{};
        ASSERT_EQ(lib.VantorWL_PassphraseToWEPKey(c.phrase, c.level, &keys), 1) << c.phrase;
        EXPECT_EQ(keys.KeyBytes, c.bytes);
        for (int i = 0; i < 4; ++i) {
            EXPECT_STREQ(keys.Key[i], c.keys[i]) << c.phrase << " key " << i + 1;
        }
    }
    WEPPassphraseKeys untouched;
    // A refused call must leave the caller's structure alone. The first character of the first key
    // serves as the witness for an empty phrase, an unsupported level and level 0.
    std::memset(&untouched, 'u', sizeof untouched);
    EXPECT_EQ(lib.VantorWL_PassphraseToWEPKey("", wep64, &untouched), 0);
    EXPECT_EQ(lib.VantorWL_PassphraseToWEPKey("phrase", wep256, &untouched), 0);
    EXPECT_EQ(lib.VantorWL_PassphraseToWEPKey("phrase", 0, &untouched), 0);
    EXPECT_EQ(untouched.Key[0][0], 'u');

    // The conversions are pure: many threads at once give the same keys.
    std::vector<std::thread> threads;
    // Atomic because eight threads may raise it together. Mismatches are only counted in the
    // threads and judged once, after all have been joined.
    std::atomic<int> wrong{0};
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                WEPPassphraseKeys k{};
                lib.VantorWL_PassphraseToWEPKey("badpw", wep64, &k);
                char text[kIPTextSize];
                const std::uint8_t a[4] = {1, 2, 3, 4};
                lib.VantorWL_IPDataToStr(a, text);
                // The fourth 64-bit key depends on the whole key sequence, which makes it a good
                // sign of state shared between threads. 2437000 kHz is channel 6, from (2437 -
                // 2407) / 5.
                if (std::strcmp(k.Key[3], "A804571CC0") != 0 || std::strcmp(text, "1.2.3.4") != 0 ||
                    lib.VantorWL_FrequencyToChannel(2437000) != 6) {
                    ++wrong;
                }
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(lib.VantorSim_GetOverlaps(nullptr, 0), 0); // pure calls are never overlaps
}

// The hooks take effect on the calls that follow and then wear off without a reset, which is why
// each group below goes on calling until the normal answer is back.
TEST_F(SimStore, HooksFailCallsReportMoreDataAndDropTheAdapter) {
    Start();
    Detect();
    WLDevice device{};
    EXPECT_EQ(lib_.VantorSim_FailNext("VantorWL_NoSuchExport"), 0);
    ASSERT_EQ(lib_.VantorSim_FailNext("VantorWL_DevDetect"), 1);
    EXPECT_EQ(lib_.VantorWL_DevDetect(&device), 0);
    EXPECT_EQ(lib_.VantorWL_DevDetect(&device), 1);
    ASSERT_EQ(lib_.VantorSim_FailNext("VantorWL_QueryOID"), 1);
    std::uint32_t state = 0;
    // This call answers 0 for success, the reverse of VantorWL_DevDetect, so a forced failure
    // shows as any other value.
    EXPECT_NE(lib_.VantorWL_QueryOID(OID_GEN_MEDIA_CONNECT_STATUS, &state, 4, nullptr), 0);

    ASSERT_EQ(lib_.VantorSim_SetMoreData(2), 1);
    WLStatus status{};
    std::vector<std::int32_t> flags;
    for (int i = 0; i < 3; ++i) {
        // Starts at a value the library is not expected to give, so a flag that was not written
        // would show in the list.
        std::int32_t more = -1;
        EXPECT_EQ(lib_.VantorWL_GetWLANStatus(&more, &status), 1);
        flags.push_back(more);
    }
    EXPECT_EQ(flags, (std::vector<std::int32_t>{1, 1, 0}));

    ASSERT_EQ(lib_.VantorSim_DropAdapter(3), 1);
    std::vector<std::int32_t> probes;
    for (int i = 0; i < 4; ++i) {
        probes.push_back(lib_.VantorWL_DevDetect(&device));
    }
    EXPECT_EQ(probes, (std::vector<std::int32_t>{0, 0, 0, 1}));
    // The test itself makes six of these calls, two around the forced failure and four probes,
    // which leaves one for Start() and Detect().
    EXPECT_EQ(lib_.VantorSim_CallCount("VantorWL_DevDetect"), 7);
}

// First 200 calls from four threads under one lock, which must leave no record, then one overlap
// made on purpose, which must leave exactly one. The quiet half shows that calls from different
// threads are no overlap in themselves.
TEST_F(SimStore, OverlapCheckerRecordsCallsTheLockShouldHaveKeptApart) {
    Start();
    Detect();
    // Calls kept apart by a lock, as the program's library lock does: nothing.
    {
        std::mutex lock;
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&] {
                for (int i = 0; i < 50; ++i) {
                    std::lock_guard hold(lock);
                    WLStatus s{};
                    std::int32_t more = 0;
                    lib_.VantorWL_GetWLANStatus(&more, &s);
                }
            });
        }
        for (auto& t : threads) {
            t.join();
        }
    }
    EXPECT_EQ(lib_.VantorSim_GetOverlaps(nullptr, 0), 0);

    // A scan that starts while a status read is still inside the library.
    lib_.VantorSim_SetCallDelay(1000);
    // Taken before the thread starts: the loop below waits for the count to rise above this value,
    // and reading it later could miss the rise.
    const int before = lib_.VantorSim_CallCount("VantorWL_GetWLANStatus");
    std::thread slow([&] {
        WLStatus s{};
        std::int32_t more = 0;
        lib_.VantorWL_GetWLANStatus(&more, &s);
    });
    while (lib_.VantorSim_CallCount("VantorWL_GetWLANStatus") == before) {
        std::this_thread::yield(); // until the slow call is inside
    }
    lib_.VantorSim_SetCallDelay(0);
    // The status read has to be inside the library still when this begins, otherwise there would
    // be no overlap to record. The delay was switched off just before so that the scan itself is
    // not held up.
    lib_.VantorWL_SiteSurveyScan();
    slow.join();
    char text[256];
    EXPECT_EQ(lib_.VantorSim_GetOverlaps(text, sizeof text), 1);
    // The call that was already inside comes first, then the one that came in on top of it, with a
    // line end after the pair.
    EXPECT_STREQ(text, "VantorWL_GetWLANStatus|VantorWL_SiteSurveyScan\n");
    lib_.VantorSim_ResetOverlaps();
    EXPECT_EQ(lib_.VantorSim_GetOverlaps(text, sizeof text), 0);
    // The buffer still held the old pair, so the empty text shows that it is written even when
    // there is nothing to report.
    EXPECT_STREQ(text, "");
}

} // namespace
} // namespace simtest

namespace simtest {
namespace {

// One profile file that does not read, and how to make it read again.
struct Unreadable {
    const char* what;
    bool needsUser; // only an ordinary user is kept out by permissions
    // Spoils the file at the given path. The test puts the saved content back itself, so a case
    // needs no step to undo it.
    std::function<void(const fs::path&)> apply;
};

// One bad file must not hide the good ones, and must not pass for a shorter store either. The
// readable profiles are still listed, but the listing closes with -1, and storing a new name is
// refused until the file reads again.
TEST_F(SimStore, ListingTellsAStoreThatCouldNotBeReadCompletelyFromItsEnd) {
    Start();
    const WLProfile p = Patterned(5);
    for (const char* name : {"Home", "Office", "Cafe"}) {
        ASSERT_EQ(lib_.VantorWL_SetWLProfile(name, &p), 1);
    }
    const std::vector<std::string> all = {"Home", "Office", "Cafe"};
    EXPECT_EQ(Listing(lib_), std::make_pair(all, 0));
    const fs::path folder = ProfileFolder(dir_);
    fs::path office;
    for (const auto& entry : fs::directory_iterator(folder)) {
        // The profile's name stands in the content of its file, so the file is found without
        // relying on how files are named.
        if (ReadText(entry.path()).find("Office") != std::string::npos) {
            office = entry.path();
        }
    }
    const std::string kept = ReadText(office);
    const std::vector<Unreadable> cases = {
        {"mode 000", true, [](const fs::path& f) { fs::permissions(f, fs::perms::none); }},
        {"emptied", false, [](const fs::path& f) { WriteText(f, ""); }},
        {"damaged head", false, [](const fs::path& f) { WriteText(f, "VWLPRF9" + ReadText(f)); }},
        {"directory in its place", false,
         [](const fs::path& f) {
             fs::remove(f);
             fs::create_directory(f);
         }},
        {"symbolic link in its place", false,
         [&](const fs::path& f) {
             fs::remove(f);
             // The target does not exist, so the link leads nowhere.
             fs::create_symlink(dir_.Path() / "elsewhere.prf", f);
         }},
        {"FIFO in its place", false,
         [](const fs::path& f) {
             // Opening a FIFO for reading normally waits for a writer, and there is none here. A
             // library that opened it like an ordinary file would hang instead of answering.
             fs::remove(f);
             ::mkfifo(f.c_str(), 0600);
         }},
    };
    for (const Unreadable& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsUser && ::geteuid() == 0) {
            continue; // root reads any file whatever its mode (run as a user to see it)
        }
        c.apply(office);
        EXPECT_EQ(Listing(lib_), std::make_pair(std::vector<std::string>{"Home", "Cafe"}, -1));
        WLProfile got{};
        EXPECT_EQ(lib_.VantorWL_GetWLProfile("Office", &got), 0);
        // A new profile's place would be a guess: it is not stored.
        EXPECT_EQ(lib_.VantorWL_SetWLProfile("New", &p), 0);
        // Read again, as it was: the same order, the end of a complete store.
        fs::remove_all(office);
        // What the case left behind is removed first. Writing through the link would create its
        // target, and writing to the FIFO would wait for a reader. Office is now the file written
        // last, yet it must return to its middle place, so the order cannot come from file times.
        WriteText(office, kept);
        fs::permissions(office, fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(Listing(lib_), std::make_pair(all, 0));
    }
}

// The profile folder cannot be listed: no read permission (as a user), or
// something else in its place (as root too).
TEST_F(SimStore, FolderThatCannotBeListedEndsTheListingWithMinusOne) {
    Start();
    const WLProfile p = Patterned(6);
    for (const char* name : {"Home", "Office"}) {
        ASSERT_EQ(lib_.VantorWL_SetWLProfile(name, &p), 1);
    }
    const std::vector<std::string> all = {"Home", "Office"};
    const fs::path folder = ProfileFolder(dir_);
    // With mode 0300 a file can still be reached by a known name, but the folder cannot be listed;
    // with 0000 neither works. Both must close the listing with -1.
    const std::vector<std::pair<const char*, fs::perms>> modes = {
        {"mode 0300", fs::perms::owner_write | fs::perms::owner_exec},
        {"mode 0000", fs::perms::none}};
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root lists any folder whatever its mode; run as a user to see it";
    }
    for (const auto& [what, mode] : modes) {
        SCOPED_TRACE(what);
        fs::permissions(folder, mode);
        EXPECT_EQ(Listing(lib_), std::make_pair(std::vector<std::string>{}, -1));
        // Where a new profile would go is unknown: never out of order.
        EXPECT_EQ(lib_.VantorWL_SetWLProfile("New", &p), 0);
        // Full access for the owner comes back before the next mode is tried, and the store must
        // then read as before.
        fs::permissions(folder, fs::perms::owner_all);
        EXPECT_EQ(Listing(lib_), std::make_pair(all, 0));
    }
}

// Needs no permissions to make the folder unusable, so it also holds for root. A file in the
// folder's place is an error (-1), while no folder at all is an empty store (0).
TEST_F(SimStore, FolderReplacedByAFileEndsTheListingWithMinusOne) {
    Start();
    const WLProfile p = Patterned(7);
    ASSERT_EQ(lib_.VantorWL_SetWLProfile("Home", &p), 1);
    const fs::path folder = ProfileFolder(dir_);
    fs::rename(folder, dir_.Path() / "kept");
    WriteText(folder, "not a folder");
    EXPECT_EQ(Listing(lib_), std::make_pair(std::vector<std::string>{}, -1));
    fs::remove(folder);
    // The folder was moved aside and not deleted, so the profile must come back with it, without
    // being stored again.
    fs::rename(dir_.Path() / "kept", folder);
    EXPECT_EQ(Listing(lib_), std::make_pair(std::vector<std::string>{"Home"}, 0));
    // Removed altogether, the store holds nothing: a complete, empty listing.
    fs::remove_all(folder);
    EXPECT_EQ(Listing(lib_), std::make_pair(std::vector<std::string>{}, 0));
}

} // namespace
} // namespace simtest
