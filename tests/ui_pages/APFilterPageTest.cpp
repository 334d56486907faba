// The AP MAC filter page: address texts, loading and saving the filter.

#include "APPageTestSupport.h"

#include "core/UNICAdapter.h"
#include "core/Udefine.h"
#include "core/WLRecords.h"
#include "ui/pages/UFrameAPFilter.h"

#include <cstring>

namespace ap_page_test {
namespace {

using MacField = TFrameAPFilter::MacField;

// For Empty the bytes are {}, six zeros, and they are compared as well. For Invalid and NotHex
// they are not looked at.
struct MacCase {
    const char* name;
    const char* text;
    MacField expected;
    std::uint8_t bytes[6];
};

// Names the case in test listings and failures.
void PrintTo(const MacCase& c, std::ostream* os) {
    *os << c.name;
}

class TextToMacCases : public ::testing::TestWithParam<MacCase> {};

// Runs one text through TextToMac and checks the answer first. The bytes count just for Address
// and Empty; what a refused text leaves in out is not laid down here.
TEST_P(TextToMacCases, GivesTheAddressOrRefusesIt) {
    const MacCase& c = GetParam();
    // Filled with nines so that an untouched buffer cannot pass for the six zeros that Empty must
    // write.
    std::uint8_t out[6] = {9, 9, 9, 9, 9, 9};
    ASSERT_EQ(TFrameAPFilter::TextToMac(c.text, out), c.expected);
    if (c.expected == MacField::Address || c.expected == MacField::Empty) {
        EXPECT_EQ(std::memcmp(out, c.bytes, 6), 0);
    }
}

// Separators must be of one kind throughout. A gap outranks a wrong letter: "0G 112233445" has
// twelve characters with both a G and a blank and gives Invalid, while "ABCDEFGH0011", wrong
// letters alone, gives NotHex. The names become part of the test names, so they must be unique and
// free of blanks and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Texts, TextToMacCases,
    ::testing::Values(
        MacCase{
            "UpperCase", "000AFF10017B", MacField::Address, {0x00, 0x0A, 0xFF, 0x10, 0x01, 0x7B}},
        MacCase{
            "LowerCase", "000aff10017b", MacField::Address, {0x00, 0x0A, 0xFF, 0x10, 0x01, 0x7B}},
        MacCase{
            "Colons", "00:0A:FF:10:01:7B", MacField::Address, {0x00, 0x0A, 0xFF, 0x10, 0x01, 0x7B}},
        MacCase{
            "Dashes", "00-0a-ff-10-01-7b", MacField::Address, {0x00, 0x0A, 0xFF, 0x10, 0x01, 0x7B}},
        MacCase{"MixedSeparators", "00:0A-FF:10:01:7B", MacField::Invalid, {}},
        MacCase{"Empty", "", MacField::Empty, {}}, MacCase{"Blanks", "    ", MacField::Empty, {}},
        MacCase{"PartlyTyped", "00112", MacField::Invalid, {}},
        MacCase{"GapInside", "00 11223344556", MacField::Invalid, {}},
        MacCase{"TooLong", "000AFF10017B00", MacField::Invalid, {}},
        MacCase{"NotHex", "ABCDEFGH0011", MacField::NotHex, {}},
        MacCase{"NotHexWithColons", "00:0A:FF:10:01:7G", MacField::NotHex, {}},
        MacCase{"NotHexAndAGap", "0G 112233445", MacField::Invalid, {}}),
    [](const ::testing::TestParamInfo<MacCase>& info) { return std::string(info.param.name); });

// Each byte gives two digits with its leading zero kept, so 0x0A becomes "0A", and no separators
// are written.
TEST(MacToText, WritesTwelveUpperCaseDigits) {
    const std::uint8_t mac[6] = {0x00, 0x0A, 0xFF, 0x10, 0x01, 0x7B};
    EXPECT_EQ(TFrameAPFilter::MacToText(mac), "000AFF10017B");
}

class APFilterPage : public APPageFixture {
protected:
    // The base goes first because it creates holder, which the page takes as its owner and Host as
    // its parent.
    void SetUp() override {
        APPageFixture::SetUp();
        page = new TFrameAPFilter(holder.get());
        Host(page);
    }
    // Kept out of SetUp so that a test can change GlobalVar.APProf before the page loads it.
    void Attach() {
        MakeEngine();
        page->AttachAdapter(adapter.get(), akAttach, pkAP);
    }
    // Calls the select handler itself after setting the index, so the page reacts as it would to a
    // user's choice. The mf values double as item indexes.
    void SelectType(int type) {
        page->CmbType->SetItemIndex(type);
        page->CmbTypeSelect(page->CmbType);
    }
    // The AP profile as the library stores it under its name.
    const WLProfile* Stored(const char* name) {
        for (const auto& stored : engine_test::Fake().profiles)
            if (stored.name == name)
                return &stored.profile;
        return nullptr;
    }
    TFrameAPFilter* page = nullptr;
};

// Row n of APMacFilter belongs to Edt[n]: the address put in row 2 shows in Edt[2]. The profile is
// filled before Attach, since attaching is what loads it.
TEST_F(APFilterPage, LoadsTheFilterOfTheAPProfile) {
    GlobalVar.APProf.APMacFilterMode = mfReject;
    const std::uint8_t mac[6] = {0x00, 0x0A, 0xFF, 0x10, 0x01, 0x7B};
    std::memcpy(GlobalVar.APProf.APMacFilter[2], mac, 6);
    Attach();
    EXPECT_EQ(page->CmbType->ItemIndex(), 2);
    EXPECT_TRUE(page->Edt[0]->Enabled());
    EXPECT_TRUE(page->BtnSave->Enabled());
    EXPECT_EQ(page->Edt[2]->Text(), "000AFF10017B");
    EXPECT_EQ(page->Edt[0]->Text(), "") << "an unused entry is an empty field";

    // An unknown mode shows "Disable" with the fields disabled.
    GlobalVar.APProf.APMacFilterMode = 5;
    // The page does not watch the profile; the changed mode shows once EnterPage loads it again.
    page->EnterPage(nullptr, pdSwitch, 0);
    EXPECT_EQ(page->CmbType->ItemIndex(), 0);
    EXPECT_FALSE(page->Edt[15]->Enabled());
}

// Follows a save through all its results: the profile in GlobalVar, the stored copy, the profile
// waiting for the engine in PendingPoint, and the notice that asks for the information page.
TEST_F(APFilterPage, SaveStoresAppliesAndShowsTheInformationPage) {
    Attach();
    SelectType(mfReject);
    page->Edt[1]->SetText("00112233445a");
    page->BtnSave->Click();
    // The notice is posted, not sent, so it reaches the holder when events are processed.
    ProcessEvents();

    EXPECT_TRUE(messages.empty());
    const std::uint8_t mac[6] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x5A};
    EXPECT_EQ(GlobalVar.APProf.APMacFilterMode, mfReject);
    EXPECT_EQ(std::memcmp(GlobalVar.APProf.APMacFilter[1], mac, 6), 0);
    const WLProfile* stored = Stored("Default_SoftAP");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->APMacFilterMode, mfReject);
    EXPECT_EQ(std::memcmp(stored->APMacFilter[1], mac, 6), 0);
    WLProfile pending{};
    // CopyOut gives false when nothing is waiting, which the refusal tests below use to show that
    // no profile was applied.
    ASSERT_TRUE(adapter->PendingPoint.CopyOut(&pending));
    EXPECT_EQ(pending.APMacFilterMode, mfReject);
    EXPECT_EQ(holder->Notices, (std::vector<std::pair<int, int>>{{ncShowPage, pgAPInfo}}));
}

// Mode 5 loads as "Disable", and saving without touching the type writes mfDisable in place of the
// 5. The address is taken over although filtering is off.
TEST_F(APFilterPage, DisableStillStoresTheAddressesAndAnUnknownModeBecomesDisable) {
    GlobalVar.APProf.APMacFilterMode = 5;
    Attach();
    page->Edt[0]->SetText("AABBCCDDEEFF");
    page->BtnSave->Click();
    EXPECT_EQ(GlobalVar.APProf.APMacFilterMode, mfDisable);
    EXPECT_EQ(GlobalVar.APProf.APMacFilter[0][0], 0xAA);
}

TEST_F(APFilterPage, AnAddressThatIsNotWholeRefusesSaveSayingWhatIsWrong) {
    struct Case {
        const char* text;
        const char* message;
    };
    // The third text has both faults and gets the message about completeness, the same precedence
    // TextToMac shows for NotHexAndAGap.
    const Case cases[] = {
        {"00112",
         "MAC address 2 is not complete: enter twelve hexadecimal digits or leave it empty."},
        {"ABCDEFGH0011", "MAC address 2 holds a character that is not hexadecimal: use only 0 to "
                         "9 and A to F."},
        {"0G 112233445",
         "MAC address 2 is not complete: enter twelve hexadecimal digits or leave it empty."},
    };
    Attach();
    // Taken after Attach and before the edits, so any difference found later comes from the
    // refused save.
    const WLProfile before = GlobalVar.APProf;
    SelectType(mfAccept);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Emptied each round so that the count of one below belongs to this text. Notices needs no
        // such reset, as it must stay empty throughout.
        messages.clear();
        // The messages count from 1, so Edt[1] is address 2. Edt[0] would not do here: it corrects
        // typed text, turning a G into 0 before Save could refuse it.
        page->Edt[1]->SetText(c.text);
        page->BtnSave->Click();
        ProcessEvents();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], c.message);
        EXPECT_EQ(std::memcmp(&GlobalVar.APProf, &before, sizeof before), 0);
        WLProfile pending{};
        EXPECT_FALSE(adapter->PendingPoint.CopyOut(&pending));
        EXPECT_TRUE(holder->Notices.empty());
    }
}

// The store has to succeed before anything else changes: after a failure GlobalVar.APProf still
// equals the copy taken before, nothing waits for the engine and the page is not left.
TEST_F(APFilterPage, AStoreThatFailsSaysSoAndAppliesNothing) {
    Attach();
    const WLProfile before = GlobalVar.APProf;
    SelectType(mfAccept);
    page->Edt[0]->SetText("001122334455");
    engine_test::Fake().failStore = true;
    page->BtnSave->Click();
    ProcessEvents();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "The access point settings could not be stored.");
    EXPECT_EQ(std::memcmp(&GlobalVar.APProf, &before, sizeof before), 0);
    WLProfile pending{};
    EXPECT_FALSE(adapter->PendingPoint.CopyOut(&pending));
    EXPECT_TRUE(holder->Notices.empty());
}

TEST_F(APFilterPage, AnAPProfileNotStoredYetIsAdded) {
    Attach();
    // Renamed after Attach, so the save meets a name the store does not hold and must add an
    // entry.
    std::strcpy(GlobalVar.APProf.ProfileName, "Garden_AP");
    SelectType(mfAccept);
    page->BtnSave->Click();
    ProcessEvents();
    EXPECT_TRUE(messages.empty());
    const WLProfile* stored = Stored("Garden_AP");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->APMacFilterMode, mfAccept);
    EXPECT_EQ(holder->Notices.size(), 1u);
}

// Cancel and EnterPage are tried in turn, with the field filled again in between, so each has an
// edit of its own to drop.
TEST_F(APFilterPage, CancelAndReEntryDropUnsavedEdits) {
    Attach();
    SelectType(mfAccept);
    page->Edt[4]->SetText("001122334455");
    page->BtnCancel->Click();
    EXPECT_EQ(page->CmbType->ItemIndex(), 0);
    EXPECT_EQ(page->Edt[4]->Text(), "");
    page->Edt[4]->SetText("001122334455");
    page->EnterPage(nullptr, pdSwitch, 0);
    EXPECT_EQ(page->Edt[4]->Text(), "");
}

// The text keeps its length: the a is raised to A, and the g, no hexadecimal digit, is replaced by
// 0.
TEST_F(APFilterPage, TheFirstFieldCorrectsWhatIsTyped) {
    Attach();
    SelectType(mfAccept);
    page->Edt[0]->SetText("0a1g");
    EXPECT_EQ(page->Edt[0]->Text(), "0A10");
}

// The last argument of ncZeroCfg is 1 when the adapter is taken and 0 when it is given back. While
// taken, the type shows no choice at all (-1), not "Disable" (0); the mode then returns from the
// profile without a new Attach.
TEST_F(APFilterPage, TheSystemServiceTakingTheAdapterResetsAndGivingItBackReloads) {
    GlobalVar.APProf.APMacFilterMode = mfAccept;
    Attach();
    page->AdapterNotify(adapter.get(), ncZeroCfg, 1);
    EXPECT_FALSE(page->CmbType->Enabled());
    EXPECT_EQ(page->CmbType->ItemIndex(), -1);
    page->AdapterNotify(adapter.get(), ncZeroCfg, 0);
    EXPECT_TRUE(page->CmbType->Enabled());
    EXPECT_EQ(page->CmbType->ItemIndex(), mfAccept);
}

} // namespace
} // namespace ap_page_test
