/*
 * Checks how CDeviceSettings finds and changes the values of one adapter in a settings file: in
 * [Setting], in the section of the adapter's model and in the adapter's own section. Each test
 * builds an EngineFixture, puts a literal text in place of the whole settings file and works on it
 * through CDeviceSettings. What was written is checked by reading it back, straight from a named
 * section, or as the file's whole text. The last two tests take away what the lookup needs: an
 * identifier that can name a section, then the settings file object itself.
 */
#include "EngineTestSupport.h"
#include "core/NICSettings.h"
#include "vcl/IniFiles.h"

#include <gtest/gtest.h>

using engine_test::Device;
using engine_test::EngineFixture;

namespace {

// The three sections of the adapter of Device().
const std::string Model = "[PCI\\VEN_1814&DEV_0201]\n";
// The 9999 is the Index that Device() puts in its record; DeviceSection() gives the same name
// without the brackets.
const std::string Own = "[PCI\\VEN_1814&DEV_0201-9999]\n";

struct ReadCase {
    const char* what;
    std::string file;
    // The key read as integer (default 7), bool (default true) and text
    // (default "def").
    int asInt;
    bool asBool;
    const char* asText;
};

void PrintTo(const ReadCase& c, std::ostream* out) {
    *out << c.what;
}

class DeviceSettings : public testing::TestWithParam<ReadCase> {};

// A key listed with an empty value ends the lookup: with K=3 in [Setting] and an empty K in the
// own section, the text is empty while integer and bool fall back to 7 and true. Model and Own
// must stay defined above the table, since its rows are built from them at start-up in the order
// of definition.
const ReadCase ReadCases[] = {
    {"missing everywhere", "[Setting]\nOther=1\n", 7, true, "def"},
    {"only in Setting", "[Setting]\nK=3\n", 3, true, "3"},
    {"model section overrides Setting", "[Setting]\nK=3\n" + Model + "K=4\n", 4, true, "4"},
    {"own section overrides both", "[Setting]\nK=3\n" + Model + "K=4\n" + Own + "K=0\n", 0, false,
     "0"},
    {"listed empty in the own section hides the others", "[Setting]\nK=3\n" + Own + "K=\n", 7, true,
     ""},
    {"listed empty in the model section hides Setting", "[Setting]\nK=0\n" + Model + "K=\n", 7,
     true, ""},
    {"a bool of 2 is true", "[Setting]\nK=2\n", 2, true, "2"},
    {"a word is no number", "[Setting]\nK=yes\n", 7, true, "yes"},
    {"hexadecimal", "[Setting]\nK=0x0B\n", 11, true, "0x0B"},
    {"names ignore case", "[setting]\nk=5\n", 5, true, "5"},
};

TEST_P(DeviceSettings, ReadsFromTheFirstSectionThatListsTheKey) {
    const ReadCase& c = GetParam();
    EngineFixture f;
    f.Settings(c.file);
    const CDeviceSettings settings(f.global, Device());
    EXPECT_EQ(settings.ReadSet("K", 7), c.asInt);
    EXPECT_EQ(settings.ReadSet("K", true), c.asBool);
    EXPECT_EQ(settings.ReadSet("K", "def"), c.asText);
}

INSTANTIATE_TEST_SUITE_P(Lookup, DeviceSettings, testing::ValuesIn(ReadCases),
                         [](const testing::TestParamInfo<ReadCase>& info) {
                             std::string name;
                             // A test name may hold only letters, digits and underscores, so "a
                             // bool of 2 is true" becomes a_bool_of_2_is_true.
                             for (const char ch : std::string(info.param.what))
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

} // namespace

TEST(DeviceSettingsWrite, WritesOnlyTheOwnSectionAndDeletesOnlyThere) {
    EngineFixture f;
    f.Settings("[Setting]\nOperateMode=0\nOnlyHere=5\n" + Model + "OperateMode=0\n");
    const CDeviceSettings settings(f.global, Device());
    settings.WriteSet("OperateMode", 1);
    settings.WriteSet("Flag", true);
    settings.WriteSet("Name", "text");
    EXPECT_EQ(f.Value("Setting", "OperateMode"), "0");
    EXPECT_EQ(f.Value("PCI\\VEN_1814&DEV_0201", "OperateMode"), "0");
    EXPECT_EQ(f.Value(f.DeviceSection(), "OperateMode"), "1");
    EXPECT_EQ(f.Value(f.DeviceSection(), "Flag"), "1");
    // The default 0 is also what the two other sections hold, so 1 can only come from the own
    // section.
    EXPECT_EQ(settings.ReadSet("OperateMode", 0), 1);
    EXPECT_EQ(settings.ReadSet("Name", ""), "text");

    // OnlyHere stands in [Setting] alone and survives its deletion. OperateMode loses the 1
    // written above, and the lookup then ends at the model's 0, before the default 9.
    settings.SetDeleteKey("OnlyHere");
    settings.SetDeleteKey("OperateMode");
    EXPECT_EQ(settings.ReadSet("OnlyHere", 0), 5);
    EXPECT_EQ(settings.ReadSet("OperateMode", 9), 0); // back to the model's value
}

TEST(DeviceSettingsDomain, PerDomainKeyWinsWhereverItIsListed) {
    EngineFixture f;
    // Under ETSI the key AdHocB_ETSI gives true although the plain AdHocB is 0. AdHocChB has no
    // such variant, so its plain key answers, and under FCC so does AdHocB.
    f.Settings("[Setting]\nAdHocB=0\nAdHocChB=1,2\n" + Model + "AdHocB_ETSI=1\n");
    CDeviceSettings settings(f.global, Device());
    settings.SetDomain("ETSI");
    EXPECT_TRUE(settings.ReadSet(NICKey::AdHocB));
    EXPECT_EQ(settings.ReadSet(NICKey::AdHocChB), "1,2");
    EXPECT_TRUE(settings.ReadSet(NICKey::AdHocG)); // table default
    settings.SetDomain("FCC");
    EXPECT_FALSE(settings.ReadSet(NICKey::AdHocB));
}

TEST(DeviceSettingsFailure, AnIdentifierThatNamesNoSectionReadsSettingAndWritesNothing) {
    // An empty identifier has no name to give, and a ] would end the section header early.
    for (const char* hwid : {"", "bad]id"}) {
        SCOPED_TRACE(hwid);
        EngineFixture f;
        const CDeviceSettings broken(f.global, Device(hwid));
        f.Settings("[Setting]\nK=3\nT=text\n");
        EXPECT_EQ(broken.ReadSet("K", 7), 3);
        EXPECT_EQ(broken.ReadSet("T", "def"), "text");
        EXPECT_EQ(broken.ReadSet("Missing", "def"), "def");
        broken.WriteSet("K", 1);
        broken.WriteSet("T", "other");
        broken.SetDeleteKey("K");
        // The whole text is compared, so a write or a deletion that strayed into [Setting] or
        // added a section would show.
        EXPECT_EQ(f.SettingsText(), "[Setting]\nK=3\nT=text\n");
        EXPECT_TRUE(broken.DeviceKeys().empty());
    }
}

TEST(DeviceSettingsFailure, WithoutASettingsFileEverythingIsADefault) {
    EngineFixture f;
    // Without a settings file object everything is a default and a no-op.
    f.global.SetIni.reset();
    const CDeviceSettings none(f.global, Device());
    EXPECT_FALSE(none.ReadSet("K", false));
    none.WriteSet("K", 2);
}
