// A profile store the library cannot read completely (a folder without read
// permission, a profile file whose head does not read): the engine lists
// what it can read and keeps everything else the user stored, so the next
// engine over a readable store finds the order and the last profile as they
// were.
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

using engine_test::EngineFixture;
using engine_test::Fake;
using engine_test::Profile;

namespace {

const std::string X = "<absent>";

std::vector<std::string> Names(const TProfileList& list) {
    std::vector<std::string> names;
    for (const auto& record : list)
        names.emplace_back(record->ProfileName);
    return names;
}

// The count key and position keys 0 to 5 of a kind ("<absent>" when missing).
std::vector<std::string> OrderKeys(EngineFixture& f, ProfileKind kind = pkStation) {
    const std::string prefix = kind == pkAP ? "APProf" : "Prof";
    std::vector<std::string> keys{f.Value(f.DeviceSection(), prefix + "Count")};
    for (int p = 0; p < 6; ++p)
        keys.push_back(f.Value(f.DeviceSection(), prefix + std::to_string(p)));
    return keys;
}

std::string Section(const std::string& keys) {
    return "[PCI\\VEN_1814&DEV_0201-9999]\n" + keys;
}

TEST(IncompleteStore, OrderPositionsOfProfilesNotReadThisTimeAreKept) {
    struct Case {
        const char* what;
        std::vector<const char*> library; // station profiles, in library order
        std::vector<std::string> unlisted;
        std::vector<std::string> unreadable;
        std::string keys;
        std::vector<std::string> list;
        std::vector<std::string> keysAfter; // count and positions 0 to 3
    };
    const std::string order = "ProfCount=3\nProf0=C\nProf1=B\nProf2=A\nLastProf=B\n";
    const std::vector<std::string> unchanged{"3", "C", "B", "A"};
    const Case cases[] = {
        {"the folder cannot be listed",
         {"A", "B", "C"},
         {"A", "B", "C", "Spot"},
         {},
         order,
         {},
         unchanged},
        {"one file's head does not read", {"A", "B", "C"}, {"B"}, {}, order, {"C", "A"}, unchanged},
        {"a listed profile does not read",
         {"A", "B", "C"},
         {},
         {"B"},
         order,
         {"C", "A"},
         unchanged},
        {"a profile the order does not name follows the order",
         {"D", "A", "B", "C"},
         {"B"},
         {},
         order,
         {"C", "A", "D"},
         {"4", "C", "B", "A"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EngineFixture f;
        for (const char* name : c.library)
            Fake().Add(name, pkStation);
        Fake().Add("Spot", pkAP);
        Fake().unlisted = c.unlisted;
        Fake().unreadable = c.unreadable;
        WLProfile applied = Profile("B");
        f.Settings(Section(c.keys + "APProfCount=1\nAPProf0=Spot\nLastAPProf=Spot\n"));
        f.global.ProfToIniFile(&applied, "LastApplyProf");
        const std::string before = f.SettingsText();
        {
            const auto engine = f.MakeEngine();
            EXPECT_EQ(Names(engine->ProfList), c.list);
            EXPECT_EQ(engine->GetLastProfName(pkStation), "");
            EXPECT_TRUE(engine->StartProfileUnreadable(pkStation));
        }
        EXPECT_EQ(Fake().Count("SetWLProfile"), 0) << "no default profile is stored";
        std::vector<std::string> keys = OrderKeys(f);
        keys.resize(4);
        EXPECT_EQ(keys, c.keysAfter);
        if (c.keysAfter == unchanged) {
            EXPECT_EQ(f.SettingsText(), before) << "nothing is written";
        }
        EXPECT_EQ(f.Value(f.DeviceSection(), "LastProf"), "B");
        EXPECT_EQ(f.Value("LastApplyProf", "ProfileName"), "B");

        // Readable again: the order and the last profile are as they were.
        Fake().unlisted.clear();
        Fake().unreadable.clear();
        const auto engine = f.MakeEngine();
        EXPECT_EQ(Names(engine->ProfList).front(), "C");
        EXPECT_EQ(Names(engine->ProfList)[1], "B");
        EXPECT_EQ(engine->GetLastProfName(pkStation), "B");
        EXPECT_FALSE(engine->StartProfileUnreadable(pkStation));
        EXPECT_EQ(Names(engine->APProfList), std::vector<std::string>{"Spot"});
    }
}

TEST(IncompleteStore, OnlyUnreadProfilesAreKept) {
    // A profile of the other kind is no unread profile, and a complete
    // store drops a position whose profile is gone (deleted elsewhere).
    EngineFixture f;
    Fake().Add("A", pkStation);
    Fake().Add("S", pkAP);
    Fake().Add("Hidden", pkStation);
    Fake().unlisted = {"Hidden"};
    f.Settings(Section("ProfCount=4\nProf0=S\nProf1=Hidden\nProf2=A\nProf3=hidden\n"
                       "LastProf=A\n"));
    {
        const auto engine = f.MakeEngine();
        EXPECT_EQ(Names(engine->ProfList), std::vector<std::string>{"A"});
        EXPECT_EQ(engine->GetLastProfName(pkStation), "A");
        EXPECT_FALSE(engine->StartProfileUnreadable(pkStation));
    }
    EXPECT_EQ(OrderKeys(f), (std::vector<std::string>{"2", "Hidden", "A", X, X, X, X}));

    Fake().unlisted.clear();
    Fake().profiles.erase(Fake().profiles.begin() + 2); // Hidden, deleted elsewhere
    f.MakeEngine();
    EXPECT_EQ(OrderKeys(f), (std::vector<std::string>{"1", "A", X, X, X, X, X}));
}

TEST(IncompleteStore, AddUpdateAndDeleteKeepTheKeptPositions) {
    EngineFixture f;
    for (const char* name : {"A", "X", "B", "Y"})
        Fake().Add(name, pkStation);
    Fake().unlisted = {"X", "Y"};
    f.Settings(Section("ProfCount=4\nProf0=A\nProf1=X\nProf2=B\nProf3=Y\n"));
    {
        const auto engine = f.MakeEngine();
        ASSERT_EQ(Names(engine->ProfList), (std::vector<std::string>{"A", "B"}));

        ASSERT_TRUE(engine->AddProfile(Profile("C")));
        EXPECT_EQ(OrderKeys(f), (std::vector<std::string>{"5", "A", "X", "B", "Y", "C", X}));
        ASSERT_TRUE(engine->UpdateProfile(Profile("B2"), "B"));
        EXPECT_EQ(OrderKeys(f), (std::vector<std::string>{"5", "A", "X", "B2", "Y", "C", X}));
        ASSERT_TRUE(engine->DeleteProfile(pkStation, "A"));
        EXPECT_EQ(OrderKeys(f), (std::vector<std::string>{"4", "X", "B2", "Y", "C", X, X}));
        // A kept name stays taken: nothing is stored over the profile.
        EXPECT_TRUE(engine->IsProfileExist("y"));
        EXPECT_FALSE(engine->AddProfile(Profile("y")));
        EXPECT_EQ(Names(engine->ProfList), (std::vector<std::string>{"B2", "C"}));
        EXPECT_EQ(Fake().Names(), (std::vector<std::string>{"X", "Y", "C", "B2"}));
        EXPECT_TRUE(engine->APProfList.empty()) << "no default AP profile stored";
    }

    Fake().unlisted.clear();
    const auto engine = f.MakeEngine();
    EXPECT_EQ(Names(engine->ProfList), (std::vector<std::string>{"X", "B2", "Y", "C"}));
    EXPECT_EQ(OrderKeys(f), (std::vector<std::string>{"4", "X", "B2", "Y", "C", X, X}));
}

TEST(IncompleteStore, AnAPProfileNotReadHoldsTheStartInAPMode) {
    EngineFixture f;
    Fake().Add("Home", pkStation);
    Fake().Add("Mine", pkAP);
    Fake().Add("Other", pkAP);
    Fake().unlisted = {"Mine"};
    f.Settings(Section("ProfCount=1\nProf0=Home\nAPProfCount=2\nAPProf0=Mine\nAPProf1=Other\n"
                       "LastProf=Home\n"));
    {
        const auto engine = f.MakeEngine();
        EXPECT_EQ(Names(engine->APProfList), std::vector<std::string>{"Other"});
        EXPECT_TRUE(engine->StartProfileUnreadable(pkAP));
        // The last station profile was read: the station start goes on.
        EXPECT_FALSE(engine->StartProfileUnreadable(pkStation));
    }
    EXPECT_EQ(OrderKeys(f, pkAP), (std::vector<std::string>{"2", "Mine", "Other", X, X, X, X}));

    // Nothing of the kind read: no default AP profile is stored either.
    Fake().unlisted = {"Home", "Mine", "Other"};
    const auto engine = f.MakeEngine();
    EXPECT_TRUE(engine->APProfList.empty());
    EXPECT_TRUE(engine->StartProfileUnreadable(pkAP));
    EXPECT_EQ(Fake().Count("SetWLProfile"), 0);
    EXPECT_EQ(OrderKeys(f, pkAP), (std::vector<std::string>{"2", "Mine", "Other", X, X, X, X}));
}

} // namespace
