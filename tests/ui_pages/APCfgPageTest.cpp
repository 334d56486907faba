// The AP configuration page: lists, loading and Save.

#include "APPageTestSupport.h"

#include "core/UNICAdapter.h"
#include "core/Udefine.h"
#include "core/WLRecords.h"
#include "ui/pages/UFrameAPCfg.h"

#include <cstring>

namespace ap_page_test {
namespace {

// Returns the entries in display order, so comparing the result checks order and count as well as
// the texts.
std::vector<std::string> Texts(TComboBox* combo) {
    std::vector<std::string> texts;
    for (int i = 0; i < combo->Items()->Count(); ++i)
        texts.push_back(combo->Items()->Strings(i).str());
    return texts;
}

class APCfgPage : public APPageFixture {
protected:
    void SetUp() override {
        APPageFixture::SetUp();
        // The page is created with holder as its owner, so the fixture keeps a plain pointer and
        // does not delete it.
        page = new TFrameAPCfg(holder.get());
        Host(page);
    }
    void Attach(int supportMode = wmBG) {
        MakeEngine();
        // Must be set before AttachAdapter, which builds the mode list from it.
        adapter->SupportMode = supportMode;
        page->AttachAdapter(adapter.get(), akAttach, pkAP);
    }
    // Setting the index does not stand in for a user's choice, so the page's handler is called by
    // hand where the page has to react at once.
    void Select(TComboBox* combo, int index, void (TFrameAPCfg::*handler)(TObject*) = nullptr) {
        combo->SetItemIndex(index);
        if (handler != nullptr)
            (page->*handler)(combo);
    }
    const WLProfile* Stored(const char* name) {
        // Iterates by reference because the address of the element is returned; a copy would be
        // gone after the loop. The pointer holds only until the fake's profile list changes, and
        // is null when no name matches.
        for (const auto& stored : engine_test::Fake().profiles)
            if (stored.name == name)
                return &stored.profile;
        return nullptr;
    }
    TFrameAPCfg* page = nullptr;
};

TEST_F(APCfgPage, OffersTheModesOfTheAdapterAndTheChannelsOfTheModesBand) {
    // The profile is filled before Attach, since attaching loads the page from it.
    GlobalVar.APProf.ABGMode = wmBG;
    GlobalVar.APProf.Channel = 11;
    Scripted().channels = {1, 6, 11, 13};
    Attach(wmBG);
    EXPECT_EQ(Texts(page->CmbMode),
              (std::vector<std::string>{"802.11b + 802.11g", "802.11b", "802.11g"}));
    EXPECT_EQ(page->CmbMode->ItemIndex(), 0);
    // The mixed mode at index 0 asks for the G band; choosing 802.11b below asks for the B band
    // instead.
    EXPECT_EQ(Scripted().askedBands.back(), bmG);
    EXPECT_EQ(Texts(page->CmbCh), (std::vector<std::string>{"1", "6", "11", "13"}));
    EXPECT_EQ(page->CmbCh->Text(), "11");
    EXPECT_EQ(Texts(page->CmbWEP),
              (std::vector<std::string>{"Disabled", "64 bit WEP", "128 bit WEP"}));
    EXPECT_EQ(Texts(page->CmbAuthen), (std::vector<std::string>{"Open", "Shared"}));

    // A channel the new list lacks: the adapter's default AP channel.
    GlobalVar.APProf.Channel = 40;
    // Channel 40 is not among 1, 6, 11 and 13, and in 802.11b the default is taken from DefAPChB,
    // so the box shows 6.
    adapter->DefAPChB = 6;
    Select(page->CmbMode, 1, &TFrameAPCfg::CmbModeSelect);
    EXPECT_EQ(Scripted().askedBands.back(), bmB);
    EXPECT_EQ(page->CmbCh->Text(), "6");
}

// One settings text, given as a whole ini section, with the channel texts the page must then list.
struct ChannelCase {
    const char* name;
    const char* settings;
    std::vector<std::string> listed;
};

// Names the case in test listings and failures.
void PrintTo(const ChannelCase& c, std::ostream* os) {
    *os << c.name;
}

class ChannelSettings : public APCfgPage, public ::testing::WithParamInterface<ChannelCase> {};

TEST_P(ChannelSettings, ListTheChannelsOfTheSetting) {
    // Written before Attach, because the channel list is built while attaching.
    engine.Settings(GetParam().settings);
    Attach(wmBG);
    EXPECT_EQ(Texts(page->CmbCh), GetParam().listed);
}

// A negative number cuts off what follows, so 1,-1,6 leaves only 1, whereas a word is passed over
// and the numbers behind it still count. The key with the domain suffix replaces the plain one
// instead of adding to it: 13 alone, not 1, 6, 13. A key for another mode leaves the list as if
// nothing were set.
INSTANTIATE_TEST_SUITE_P(
    Values, ChannelSettings,
    ::testing::Values(
        ChannelCase{"ThreeChannels", "[Setting]\nSoftAPChBG=1,6,11\n", {"1", "6", "11"}},
        ChannelCase{"NegativeEndsTheList", "[Setting]\nSoftAPChBG=1,-1,6\n", {"1"}},
        ChannelCase{"ZeroIsAuto", "[Setting]\nSoftAPChBG=6,0\n", {"6", "Auto"}},
        ChannelCase{"WordsAreSkipped", "[Setting]\nSoftAPChBG=x,6,seven,11\n", {"6", "11"}},
        ChannelCase{"PerDomainWins", "[Setting]\nSoftAPChBG=1,6\nSoftAPChBG_ETSI=13\n", {"13"}},
        ChannelCase{"OtherModesKeyIgnored", "[Setting]\nSoftAPChB=3\n", {"1", "6", "11"}}),
    [](const ::testing::TestParamInfo<ChannelCase>& info) { return std::string(info.param.name); });

TEST_F(APCfgPage, AChannelCountTheBufferCannotHoldGivesAnEmptyList) {
    // The engine reports the count but copies nothing into a buffer too small.
    Scripted().channelCount = 300;
    Attach(wmBG);
    // The reported count must not be taken as the number of entries filled in, or the page would
    // list channels that were never copied.
    EXPECT_EQ(Texts(page->CmbCh), std::vector<std::string>{});
}

// Follows one Save along its whole path: from the edits into GlobalVar.APProf, into the stored
// profile Default_SoftAP, on to the adapter as its pending profile, and last to the notice that
// asks for the information page.
TEST_F(APCfgPage, SaveStoresThePageAppliesItAndShowsTheInformationPage) {
    Attach(wmBG);
    page->EdtSSID->SetText("Cafe");
    page->ChkHide->SetChecked(true);
    // No handler is needed here, as the selected index is read at Save and stored as the power
    // level, 3.
    Select(page->CmbPower, 3);
    Select(page->CmbWEP, 1, &TFrameAPCfg::CmbWEPSelect); // 64 bit
    // The index counts from zero, so 2 makes the third key the default and shows its edit.
    Select(page->CmbDefKey, 2, &TFrameAPCfg::CmbDefKeySelect);
    EXPECT_TRUE(page->EdtKey3->Visible());
    // Ten hex digits are the 40 secret bits of a 64 bit WEP key. Being the default key, this one
    // sets the stored format to hex, and its letters are stored in upper case.
    page->EdtKey3->SetText("0a1b2c3d4e");
    page->EdtKey1->SetText("abcde"); // the other format: stored empty
    page->BtnSave->Click();
    ProcessEvents();

    EXPECT_TRUE(messages.empty());
    const WLProfile& ap = GlobalVar.APProf;
    EXPECT_STREQ(ap.Ssid1, "Cafe");
    EXPECT_EQ(ap.ApSSIDHide, 1);
    EXPECT_EQ(ap.APtxPwrLevel, 3);
    EXPECT_EQ(ap.EncryptionMethod, stWEP);
    EXPECT_EQ(ap.WEPKeyFormat, kfHex);
    EXPECT_EQ(ap.DefaultKey, 2);
    EXPECT_STREQ(ap.WEPKey3, "0A1B2C3D4E");
    EXPECT_STREQ(ap.WEPKey1, "");
    const WLProfile* stored = Stored("Default_SoftAP");
    ASSERT_NE(stored, nullptr);
    EXPECT_STREQ(stored->Ssid1, "Cafe");
    WLProfile pending{};
    // CopyOut succeeds only when a profile is waiting, so this proves that Save handed one to the
    // adapter.
    ASSERT_TRUE(adapter->PendingPoint.CopyOut(&pending));
    EXPECT_STREQ(pending.Ssid1, "Cafe");
    EXPECT_EQ(holder->Notices, (std::vector<std::pair<int, int>>{{ncShowPage, pgAPInfo}}));
}

// Each click fails at a different check. The first stops at the empty name; the second has a name
// but a key of the wrong length.
TEST_F(APCfgPage, RefusedFieldsLeaveTheAPProfileUnchanged) {
    Attach(wmBG);
    const WLProfile before = GlobalVar.APProf;
    page->EdtSSID->SetText("");
    page->BtnSave->Click();
    page->EdtSSID->SetText("Changed");
    Select(page->CmbWEP, 2, &TFrameAPCfg::CmbWEPSelect); // 128 bit
    Select(page->CmbDefKey, 0, &TFrameAPCfg::CmbDefKeySelect);
    // Five characters fit a 64 bit key. A 128 bit key takes 13 characters or 26 hex digits.
    page->EdtKey1->SetText("12345");
    page->BtnSave->Click();
    ProcessEvents();
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "You should enter a SSID name.",
                            "You have entered an incorrect WEP key. Please try again."}));
    // Compares the whole record, so even a single field written before the refusal would show.
    EXPECT_EQ(std::memcmp(&GlobalVar.APProf, &before, sizeof before), 0);
    WLProfile pending{};
    EXPECT_FALSE(adapter->PendingPoint.CopyOut(&pending));
    EXPECT_TRUE(holder->Notices.empty());
}

TEST_F(APCfgPage, DisabledStoresNoKeysWhateverTheEditsHold) {
    GlobalVar.APProf.EncryptionMethod = stWEP;
    GlobalVar.APProf.WEPEncryptionLevel = wep64;
    std::strcpy(GlobalVar.APProf.WEPKey1, "1122334455");
    std::strcpy(GlobalVar.APProf.PassPhrase, "secret");
    Attach(wmBG);
    // Confirms that the key was loaded, so that the edits really hold something when Disabled is
    // chosen.
    EXPECT_EQ(page->CmbWEP->ItemIndex(), 1);
    EXPECT_EQ(page->EdtKey1->Text(), "1122334455");
    Select(page->CmbWEP, 0, &TFrameAPCfg::CmbWEPSelect);
    page->BtnSave->Click();
    const WLProfile* stored = Stored("Default_SoftAP");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->EncryptionMethod, stNone);
    EXPECT_EQ(stored->WEPEncryptionLevel, 0);
    const WLProfile empty{};
    // Compares the full arrays, not just the strings. A terminator put at the start would leave
    // the rest of 1122334455 in the record, and a string comparison would miss it.
    EXPECT_EQ(std::memcmp(stored->WEPKey1, empty.WEPKey1, sizeof empty.WEPKey1), 0);
    EXPECT_EQ(std::memcmp(stored->PassPhrase, empty.PassPhrase, sizeof empty.PassPhrase), 0);
}

// Storing has to succeed before anything else changes. When it fails, the global profile stays as
// it was, the adapter gets no pending profile and the page asks for no other page.
TEST_F(APCfgPage, AStoreThatFailsSaysSoAndAppliesNothing) {
    Attach(wmBG);
    const WLProfile before = GlobalVar.APProf;
    page->EdtSSID->SetText("Other");
    // Set after Attach, so that only the store made by Save fails.
    engine_test::Fake().failStore = true;
    page->BtnSave->Click();
    ProcessEvents();
    EXPECT_EQ(messages,
              (std::vector<std::string>{"The access point settings could not be stored."}));
    EXPECT_EQ(std::memcmp(&GlobalVar.APProf, &before, sizeof before), 0);
    WLProfile pending{};
    EXPECT_FALSE(adapter->PendingPoint.CopyOut(&pending));
    EXPECT_TRUE(holder->Notices.empty());
}

TEST_F(APCfgPage, TypingIntoAnyKeyEmptiesThePassPhrase) {
    Attach(wmBG);
    Select(page->CmbWEP, 1, &TFrameAPCfg::CmbWEPSelect);
    page->EdtPhrase->SetText("door");
    // The phrase fills the key edits, the hidden ones included, with ten hex digits each at 64
    // bit.
    EXPECT_EQ(page->EdtKey3->Text().Length(), 10) << "keys generated";
    // A key entered by hand no longer comes from the phrase, so keeping the phrase would show a
    // pair that does not match.
    page->EdtKey3->SetText("0123456789");
    EXPECT_EQ(page->EdtPhrase->Text(), "");
}

TEST_F(APCfgPage, WithTheSystemServiceOnThePageStaysDisabledUntilItIsOff) {
    engine.Settings("[Setting]\nEnableZeroCfg=1\n");
    // The Attach helper is not used, because EnableZeroCfg has to be set between making the engine
    // and attaching the page.
    MakeEngine();
    adapter->SupportMode = wmBG;
    adapter->EnableZeroCfg = true;
    page->AttachAdapter(adapter.get(), akAttach, pkAP);
    EXPECT_FALSE(page->EdtSSID->Enabled());
    EXPECT_EQ(page->CmbMode->Items()->Count(), 3) << "the lists are built at attach";
    adapter->EnableZeroCfg = false;
    // Clearing the flag alone does not reach the page; this notice makes it enable its fields and
    // show the profile's name.
    page->AdapterNotify(adapter.get(), ncZeroCfg, 0);
    EXPECT_TRUE(page->EdtSSID->Enabled());
    EXPECT_EQ(page->EdtSSID->Text(), TextField(GlobalVar.APProf.Ssid1));
}

} // namespace
} // namespace ap_page_test
