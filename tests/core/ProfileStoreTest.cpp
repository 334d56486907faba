/*
 * Checks how an engine merges the profiles of a fake library with the order stored in the settings
 * file, and how adding, updating and deleting carry through to both. Most tests fill the fake and
 * the settings first, since the engine reads them while it is made. They then compare up to three
 * views of one state: the lists in memory, the names the fake holds and the keys of the device
 * section. Refused or failing changes have to leave these as they were. The last tests cover the
 * names and the record of the profile used last.
 */
#include "EngineTestSupport.h"
#include "platform/WinSync.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>

using engine_test::EngineFixture;
using engine_test::Fake;
using engine_test::Profile;

namespace {

// Keeps list order, so one comparison checks both the membership and the positions.
std::vector<std::string> Names(const TProfileList& list) {
    std::vector<std::string> names;
    for (const auto& record : list)
        names.emplace_back(record->ProfileName);
    return names;
}

// The station order keys of the device section: count, then positions 0
// to 5 ("<absent>" for a missing key).
std::vector<std::string> OrderKeys(EngineFixture& f) {
    // The result has seven entries, so expected vectors are padded: A and B alone give 2, A, B and
    // four times X. A stale key at a position up to 5 therefore shows as a mismatch, while
    // positions from 6 on are not looked at.
    std::vector<std::string> keys{f.Value(f.DeviceSection(), "ProfCount")};
    for (int p = 0; p < 6; ++p)
        keys.push_back(f.Value(f.DeviceSection(), "Prof" + std::to_string(p)));
    return keys;
}

// Has to be the very text that Value returns for a missing key, or the comparisons with OrderKeys
// fail.
const std::string X = "<absent>";

// An engine over a library holding the station profiles names, in order.
std::unique_ptr<CNICAdapter> EngineWith(EngineFixture& f, std::vector<const char*> names,
                                        const std::string& orderKeys = "") {
    // The order of these calls is the library order that the engine falls back on for names
    // without a stored position.
    for (const char* name : names)
        Fake().Add(name, pkStation);
    // The header has to name the same section as DeviceSection(). The stored keys are appended
    // right below it, so orderKeys holds bare key=value lines, each with its line end.
    f.Settings("[PCI\\VEN_1814&DEV_0201-9999]\n" + orderKeys);
    return f.MakeEngine();
}

} // namespace

// Compares the merged list and also the keys afterwards, because making the engine writes the
// corrected order back.
TEST(ProfileOrder, MergesTheLibraryWithTheStoredOrder) {
    struct Case {
        const char* what;
        std::vector<const char*> library;
        std::string keys;
        std::vector<std::string> list;
        std::vector<std::string> keysAfter;
    };
    // In the first case Prof0 gives C, Prof1 names no library profile and is skipped, and Prof2=a
    // finds A. B has no stored position and follows in library order. The keys then read C, A, B,
    // with A spelled as in the library. In the last case Prof5 lies far behind the one remaining
    // profile and still has to go.
    const Case cases[] = {
        {"named positions first, unknown names dropped, own letter case written",
         {"A", "B", "C"},
         "ProfCount=3\nProf0=C\nProf1=Nobody\nProf2=a\n",
         {"C", "A", "B"},
         {"3", "C", "A", "B", X, X, X}},
        {"surplus position keys are deleted",
         {"A", "B"},
         "ProfCount=5\nProf0=B\nProf1=A\nProf2=x\nProf3=y\nProf4=z\n",
         {"B", "A"},
         {"2", "B", "A", X, X, X, X}},
        {"a name listed twice keeps its first position",
         {"A", "B"},
         "ProfCount=2\nProf0=A\nProf1=A\n",
         {"A", "B"},
         {"2", "A", "B", X, X, X, X}},
        {"no keys: library order", {"B", "A"}, "", {"B", "A"}, {"2", "B", "A", X, X, X, X}},
        {"a huge count is bounded",
         {"A"},
         "ProfCount=2000000000\nProf0=A\nProf5=stale\n",
         {"A"},
         {"1", "A", X, X, X, X, X}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs its own fixture, or names added for an earlier case would turn up in the
        // list. The engine is declared after it and so is destroyed first.
        EngineFixture f;
        const auto engine = EngineWith(f, c.library, c.keys);
        EXPECT_EQ(Names(engine->ProfList), c.list);
        EXPECT_EQ(OrderKeys(f), c.keysAfter);
    }
}

TEST(ProfileOrder, EachKindGoesToItsOwnListAndLibraryOutputIsBounded) {
    {
        EngineFixture f;
        // The AP profile comes first in the library, so the lists are right only if the kind
        // decides and not the order.
        Fake().Add("Spot", pkAP);
        Fake().Add("Home", pkStation);
        const auto engine = f.MakeEngine();
        EXPECT_EQ(Names(engine->ProfList), std::vector<std::string>{"Home"});
        EXPECT_EQ(Names(engine->APProfList), std::vector<std::string>{"Spot"});
        // A listed record carries its own name in the network part too.
        EXPECT_STREQ(engine->ProfList[0]->NI.sz_CurProfile, "Home");
    }
    {
        // A library that never ends its enumeration and fills the whole
        // name buffer.
        EngineFixture f;
        // Without a limit of the engine's own, MakeEngine would not return here.
        Fake().endlessEnumeration = true;
        const auto engine = f.MakeEngine();
        EXPECT_EQ(Fake().Count("EnumWLProfiles"), 2 * CNICAdapter::MaxProfiles);
        ASSERT_FALSE(Fake().getNames.empty());
        // The name passed on is one byte shorter than the buffer, which leaves room for the
        // terminator although the library filled the whole buffer.
        EXPECT_EQ(Fake().getNames[0], std::string(kProfileNameBufferSize - 1, 'N'));
    }
}

TEST(ProfileOrder, EveryStoredProfileIsListedHoweverManyTheStoreHolds) {
    // 299 station profiles first, the user's one AP profile last: none is
    // dropped, and no default AP profile is stored over the user's own.
    EngineFixture f;
    std::vector<std::string> stations;
    for (int i = 0; i < 299; ++i) {
        stations.push_back("Net" + std::to_string(i));
        Fake().Add(stations.back().c_str(), pkStation);
    }
    Fake().Add("MyAP", pkAP);
    // Only one position is stored, and it names the last station profile, so the merge has to find
    // a name at the far end and move it to the front.
    f.Settings("[PCI\\VEN_1814&DEV_0201-9999]\nProfCount=1\nProf0=Net298\n");
    const auto engine = f.MakeEngine();

    std::vector<std::string> expected{"Net298"};
    // The last station, Net298, is left out because it already leads the list. Net0 to Net297
    // follow at positions 1 to 298, which is why Prof298 holds Net297 below.
    expected.insert(expected.end(), stations.begin(), stations.end() - 1);
    EXPECT_EQ(Names(engine->ProfList), expected);
    EXPECT_EQ(Names(engine->APProfList), std::vector<std::string>{"MyAP"});
    // A library without an AP profile is given Default_SoftAP at the start, which would show here
    // as a store call.
    EXPECT_EQ(Fake().Count("SetWLProfile"), 0);
    EXPECT_EQ(f.Value(f.DeviceSection(), "ProfCount"), "299");
    EXPECT_EQ(f.Value(f.DeviceSection(), "Prof298"), "Net297");
    EXPECT_EQ(f.Value(f.DeviceSection(), "APProf0"), "MyAP");
}

TEST(ProfileOrder, EachListsOrderIsOneRewriteHoweverLong) {
    // 200 station profiles and one AP profile: a first start writes each
    // list's order once, a later start finds it unchanged, and adding or
    // deleting rewrites the order once (a delete also drops the freed last
    // position).
    EngineFixture f;
    for (int i = 0; i < 200; ++i)
        Fake().Add(("Net" + std::to_string(i)).c_str(), pkStation);
    Fake().Add("MyAP", pkAP);
    f.Settings("[PCI\\VEN_1814&DEV_0201-9999]\n");
    const engine_test::CountingIni& ini =
        engine_test::CountRewrites(f.global, f.dir / "Torvane.bin");
    // The mark is taken before the first engine exists, so that the rewrites of its start are
    // counted.
    int before = ini.Rewrites();
    // Returns the rewrites since the last call and moves the mark up to the current count. Each
    // call therefore covers one step only, and a second call for the same step would give 0.
    const auto Rewrites = [&] { return ini.Rewrites() - std::exchange(before, ini.Rewrites()); };

    auto engine = f.MakeEngine();
    EXPECT_EQ(Rewrites(), 2) << "first start";
    EXPECT_EQ(f.Value(f.DeviceSection(), "Prof199"), "Net199");
    // The old engine has to go first: a plain assignment would make the new one while the old one
    // still exists.
    engine.reset();
    engine = f.MakeEngine();
    EXPECT_EQ(Rewrites(), 0) << "later start";
    ASSERT_TRUE(engine->AddProfile(Profile("New")));
    EXPECT_EQ(Rewrites(), 1) << "add";
    ASSERT_TRUE(engine->DeleteProfile(pkStation, "Net0"));
    // One rewrite stores the new order and one removes the freed key. The 201 profiles become 200,
    // New moves from position 200 to 199, and Prof200 is dropped.
    EXPECT_EQ(Rewrites(), 2) << "delete of the first";
    EXPECT_EQ(f.Value(f.DeviceSection(), "ProfCount"), "200");
    EXPECT_EQ(f.Value(f.DeviceSection(), "Prof0"), "Net1");
    EXPECT_EQ(f.Value(f.DeviceSection(), "Prof199"), "New");
    EXPECT_EQ(f.Value(f.DeviceSection(), "Prof200"), X);
}

TEST(ProfileStore, DeleteMovesTheLaterPositionsUp) {
    EngineFixture f;
    const auto engine = EngineWith(f, {"A", "Home", "C", "D"});
    // The lower-case name has to find the stored profile Home.
    ASSERT_TRUE(engine->DeleteProfile(pkStation, "home"));
    EXPECT_EQ(Names(engine->ProfList), (std::vector<std::string>{"A", "C", "D"}));
    EXPECT_EQ(OrderKeys(f), (std::vector<std::string>{"3", "A", "C", "D", X, X, X}));
    // The library was given the stored spelling.
    EXPECT_EQ(Fake().Names(), (std::vector<std::string>{"A", "C", "D", "Default_SoftAP"}));
    // The notice carries the kind in lParam, which tells a listener which of the two lists to read
    // again.
    EXPECT_EQ(f.sink.Notices().back().code, ncProfListChanged);
    EXPECT_EQ(f.sink.Notices().back().lParam, pkStation);
    // The profile is already gone, so a second delete reports failure.
    EXPECT_FALSE(engine->DeleteProfile(pkStation, "Home"));
    // A is a station profile; the name alone is not enough when the kind differs.
    EXPECT_FALSE(engine->DeleteProfile(pkAP, "A"));
}

TEST(ProfileStore, UpdateAndRenameKeepThePosition) {
    EngineFixture f;
    const auto engine = EngineWith(f, {"A", "Home", "C"});
    WLProfile renamed = Profile("Cottage");
    renamed.Channel = 3;
    // The second argument is the name to look up, in any letter case; the name in the record is
    // the one stored from now on.
    ASSERT_TRUE(engine->UpdateProfile(renamed, "HOME"));
    EXPECT_EQ(Names(engine->ProfList), (std::vector<std::string>{"A", "Cottage", "C"}));
    EXPECT_EQ(engine->ProfList[1]->Channel, 3);
    EXPECT_EQ(OrderKeys(f), (std::vector<std::string>{"3", "A", "Cottage", "C", X, X, X}));
    // In the library the renamed profile has moved to the end. It keeps its place in the engine's
    // list and in the order keys, so the two orders differ from here on.
    EXPECT_EQ(Fake().Names(), (std::vector<std::string>{"A", "C", "Default_SoftAP", "Cottage"}));

    // A new spelling of the same name replaces the one stored profile.
    ASSERT_TRUE(engine->UpdateProfile(Profile("COTTAGE"), "Cottage"));
    EXPECT_EQ(Fake().Names(), (std::vector<std::string>{"A", "C", "Default_SoftAP", "COTTAGE"}));
    EXPECT_EQ(Names(engine->ProfList), (std::vector<std::string>{"A", "COTTAGE", "C"}));

    // Adding an existing name (in any case) updates it in place.
    ASSERT_TRUE(engine->AddProfile(Profile("a")));
    EXPECT_EQ(Names(engine->ProfList), (std::vector<std::string>{"a", "COTTAGE", "C"}));
    // A name that belongs to the other kind is refused.
    EXPECT_FALSE(engine->AddProfile(Profile("c", pkAP)));
    // An update needs an existing profile under the old name and does not turn into an add.
    EXPECT_FALSE(engine->UpdateProfile(Profile("X"), "nobody"));
}

TEST(ProfileStore, AFailingStoreChangesNothing) {
    EngineFixture f;
    const auto engine = EngineWith(f, {"A", "Home"});
    // Both snapshots are taken once the engine is made, as its start writes the order keys itself.
    const std::string before = f.SettingsText();
    const int notices = static_cast<int>(f.sink.Notices().size());
    // Set only after the start, so that Default_SoftAP could still be stored; it is among the
    // names expected below.
    Fake().failStore = true;
    EXPECT_FALSE(engine->AddProfile(Profile("New")));
    EXPECT_FALSE(engine->UpdateProfile(Profile("Renamed"), "Home"));
    EXPECT_EQ(Names(engine->ProfList), (std::vector<std::string>{"A", "Home"}));
    EXPECT_EQ(Fake().Names(), (std::vector<std::string>{"A", "Home", "Default_SoftAP"}));
    EXPECT_EQ(f.SettingsText(), before);
    EXPECT_EQ(static_cast<int>(f.sink.Notices().size()), notices);
}

TEST(ProfileStore, AStoppingEngineChangesNothing) {
    EngineFixture f;
    const auto engine = EngineWith(f, {"A", "Home"});
    ASSERT_TRUE(f.lib.WaitLock(nullptr)); // held elsewhere while the engine stops
    // From here on each change meets a held lock and a stopping engine, and has to return false
    // instead of storing something.
    SetEvent(engine->StopEvent);
    EXPECT_FALSE(engine->AddProfile(Profile("New")));
    EXPECT_FALSE(engine->UpdateProfile(Profile("Renamed"), "Home"));
    EXPECT_FALSE(engine->DeleteProfile(pkStation, "A"));
    EXPECT_EQ(Names(engine->ProfList), (std::vector<std::string>{"A", "Home"}));
    // Pairs with WaitLock above and comes before the engine is destroyed at the end of the scope.
    f.lib.ReleaseLock();
}

TEST(ProfileStore, AddAppendsAndListsAreHandedOutAsCopies) {
    EngineFixture f;
    const auto engine = EngineWith(f, {"A"});
    // The library holds no AP profile at the start, so Default_SoftAP takes position 0 and Spot
    // gets position 1.
    ASSERT_TRUE(engine->AddProfile(Profile("Spot", pkAP)));
    ASSERT_TRUE(engine->AddProfile(Profile("B")));
    EXPECT_EQ(OrderKeys(f), (std::vector<std::string>{"2", "A", "B", X, X, X, X}));
    EXPECT_EQ(f.Value(f.DeviceSection(), "APProfCount"), "2"); // after the default AP profile
    EXPECT_EQ(f.Value(f.DeviceSection(), "APProf1"), "Spot");
    std::vector<WLProfile> copies;
    engine->GetProfileList(pkAP, copies);
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_STREQ(copies[1].ProfileName, "Spot");
}

TEST(ProfileStore, NamesMatchIgnoringTheCaseOfAToZOnly) {
    EngineFixture f;
    const auto engine = EngineWith(f, {"Caf\xC3\xA9"}); // "Café"
    // Only the letters A and F differ in case; both bytes of the last letter are the same as in
    // the stored name.
    EXPECT_TRUE(engine->IsProfileExist("CAF\xC3\xA9"));
    EXPECT_TRUE(engine->IsProfileExist("Default_SoftAP")); // the AP list counts too
    // The last bytes, 0x89 and 0xA9, differ by 0x20, just as A and a do. A comparison that ignored
    // this bit in all bytes would take the two names for equal.
    EXPECT_FALSE(engine->IsProfileExist("CAF\xC3\x89"));   // "CAFÉ"
    EXPECT_FALSE(engine->IsProfileExist("Caf\xC3\xA9 "));
    EXPECT_FALSE(engine->IsProfileExist("Caf"));
}

TEST(ProfileStore, LastProfileNamesOnlyListedProfiles) {
    EngineFixture f;
    const auto engine =
        EngineWith(f, {"Office", "Home"}, "LastProf=office\nLastAPProf=Default_SoftAP\n");
    // The name comes back as the key spells it, not as the list does.
    EXPECT_EQ(engine->GetLastProfName(pkStation), "office");
    EXPECT_EQ(engine->GetLastProfName(pkAP), "Default_SoftAP");
    ASSERT_TRUE(engine->DeleteProfile(pkStation, "Office"));
    // With its profile gone, the name is no longer reported and the answer is empty.
    EXPECT_EQ(engine->GetLastProfName(pkStation), "");
}

TEST(ProfileStore, LastApplyProfileFallsBackToTheDefaultStationProfile) {
    EngineFixture f;
    const auto engine = f.MakeEngine();
    // The record starts as the AP default, so a call that left it alone would fail the comparison
    // with DefProf.
    WLProfile record = engine->DefAPProf;
    engine->GetLastApplyProfile(&record);
    EXPECT_EQ(std::memcmp(&record, &engine->DefProf, sizeof record), 0);

    WLProfile applied = Profile("Spot", pkAP);
    // Spot is written to the section only and not added to a list, so the record read below has to
    // come from the section itself.
    f.global.ProfToIniFile(&applied, "LastApplyProf");
    // Starts from the station default this time, since the expected result is now something else.
    record = engine->DefProf;
    engine->GetLastApplyProfile(&record);
    EXPECT_STREQ(record.ProfileName, "Spot");
    EXPECT_EQ(record.FuncMode, pkAP);

    // A section blanked by an empty record, or one without a profile name
    // (cut short, written by hand), counts as none: the reader's default
    // name would be applied and written back as the last profile.
    WLProfile blank{};
    f.global.ProfToIniFile(&blank, "LastApplyProf");
    record = engine->DefAPProf;
    engine->GetLastApplyProfile(&record);
    EXPECT_EQ(std::memcmp(&record, &engine->DefProf, sizeof record), 0);
    f.Settings("[LastApplyProf]\nFuncMode=0\nSsid1=Cut\n");
    record = engine->DefAPProf;
    engine->GetLastApplyProfile(&record);
    EXPECT_EQ(std::memcmp(&record, &engine->DefProf, sizeof record), 0);
}
