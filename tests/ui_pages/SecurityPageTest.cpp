// The wizard's security page: the types the settings and the network type
// offer, the twin type preselected, and credentials cleared only when the
// type changes.

#include "PageTestSupport.h"

#include "core/UNICAdapter.h"
#include "ui/wizard/UFrameSecurity.h"

#include <cstring>

using namespace page_test;

namespace {

std::vector<std::string> ItemTexts(TComboBox* combo) {
    std::vector<std::string> texts;
    for (int i = 0; i < combo->Items()->Count(); ++i)
        texts.push_back(combo->Items()->Strings(i).str());
    return texts;
}

// One row of the table: the lines put under [Setting], the network mode and the stored type go in;
// the combo's texts in order and the selected text come out. The label becomes part of the test's
// name, so it must be unique and hold only letters, digits or underscores.
struct OfferCase {
    const char* label;
    const char* settings;
    int networkMode;
    int stored; // EncryptionMethod on entry
    std::vector<std::string> offered;
    std::string selected;
};

// GoogleTest prints a parameter through this operator; without it a failure would show the
// struct's raw bytes.
std::ostream& operator<<(std::ostream& out, const OfferCase& c) {
    return out << c.label;
}

} // namespace

class SecurityPage : public PageFixture {
protected:
    // The settings must be written before Engine() is called, because the engine is made on first
    // use with the file as it is then. EditProf is complete before EnterPage, which builds the
    // list from it.
    TFrameSecurity* Enter(const std::string& settings, int networkMode, int stored) {
        Settings("[Setting]\n" + settings);
        GlobalVar.EditProf = Engine().DefProf;
        GlobalVar.EditProf.NetworkMode = networkMode;
        GlobalVar.EditProf.EncryptionMethod = stored;
        auto* page = MakePage<TFrameSecurity>();
        page->EnterPage(nullptr, pdForward, 0);
        return page;
    }
};

class SecurityOffers : public SecurityPage, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(SecurityOffers, BySettingsAndNetworkType) {
    const OfferCase& c = GetParam();
    TFrameSecurity* page = Enter(c.settings, c.networkMode, c.stored);
    EXPECT_EQ(ItemTexts(page->CmbSecurity), c.offered);
    const int index = page->CmbSecurity->ItemIndex();
    // An empty list has no selected index, so the check for a negative value also keeps the lookup
    // within the vector.
    EXPECT_EQ(index < 0 ? std::string("<none>") : ItemTexts(page->CmbSecurity)[index], c.selected);
}

// If the stored type is not offered, its twin is selected: WPA gives WPA2, and WPA2-PSK gives
// WPA-PSK. If the twin is not offered either, or there is none, the first entry is taken:
// "Disabled" for WPA in an ad hoc network, "WEP" for LEAP when "Disabled" is switched off.
INSTANTIATE_TEST_SUITE_P(
    Cases, SecurityOffers,
    ::testing::Values(
        OfferCase{"AllForInfrastructure",
                  "",
                  Ndis802_11Infrastructure,
                  stWPA2PSK,
                  {"Disabled", "WEP", "WPA", "WPA2", "WPA-PSK", "WPA2-PSK", "RADIUS"},
                  "WPA2-PSK"},
        OfferCase{"AdHocOnlyNoneAndWep", "", Ndis802_11IBSS, stWEP, {"Disabled", "WEP"}, "WEP"},
        OfferCase{
            "AdHocWpaOpensOnDisabled", "", Ndis802_11IBSS, stWPA, {"Disabled", "WEP"}, "Disabled"},
        OfferCase{"TwinOfWpa",
                  "EnableWPA=0\n",
                  Ndis802_11Infrastructure,
                  stWPA,
                  {"Disabled", "WEP", "WPA2", "WPA-PSK", "WPA2-PSK", "RADIUS"},
                  "WPA2"},
        OfferCase{"TwinOfWpa2Psk",
                  "EnableWPA2_PSK=0\n",
                  Ndis802_11Infrastructure,
                  stWPA2PSK,
                  {"Disabled", "WEP", "WPA", "WPA2", "WPA-PSK", "RADIUS"},
                  "WPA-PSK"},
        OfferCase{"LeapNeverOffered",
                  "EnableNone=0\nEnableRADIUS=0\n",
                  Ndis802_11Infrastructure,
                  stLEAP,
                  {"WEP", "WPA", "WPA2", "WPA-PSK", "WPA2-PSK"},
                  "WEP"},
        OfferCase{"NothingEnabled",
                  "EnableNone=0\nEnableWEP=0\nEnableWPA=0\nEnableWPA2=0\nEnableWPA_PSK=0\n"
                  "EnableWPA2_PSK=0\nEnableRADIUS=0\n",
                  Ndis802_11Infrastructure,
                  stWEP,
                  {},
                  "<none>"}),
    [](const ::testing::TestParamInfo<OfferCase>& info) { return std::string(info.param.label); });

// With WPA switched off the list starts Disabled, WEP, WPA2, so WPA2 has index 2. The stored WPA
// differs from the preselected WPA2, so leaving forward counts as a change and clears the login
// name although the user touched nothing.
TEST_F(SecurityPage, AnotherTypeClearsTheCredentialsTheSameKeepsThem) {
    TFrameSecurity* page = Enter("EnableWPA=0\n", Ndis802_11Infrastructure, stWPA);
    AnsiString("alice").CopyToField(GlobalVar.EditProf.LoginName,
                                    sizeof GlobalVar.EditProf.LoginName);
    ASSERT_TRUE(page->LeavePage(nullptr, pdForward, 0)); // WPA2 preselected
    EXPECT_EQ(GlobalVar.EditProf.EncryptionMethod, stWPA2);
    EXPECT_STREQ(GlobalVar.EditProf.LoginName, "");

    // The stored type is now WPA2, so the same selection no longer counts as a change.
    AnsiString("bob").CopyToField(GlobalVar.EditProf.LoginName,
                                  sizeof GlobalVar.EditProf.LoginName);
    page->EnterPage(nullptr, pdBack, 0);
    page->CmbSecurity->SetItemIndex(0); // looked at another type, then back
    // What counts is the selection on leaving compared with the stored type; clearing at each
    // change of the combo would lose "bob" here.
    page->CmbSecurity->SetItemIndex(2);
    ASSERT_TRUE(page->LeavePage(nullptr, pdForward, 0));
    EXPECT_EQ(GlobalVar.EditProf.EncryptionMethod, stWPA2);
    EXPECT_STREQ(GlobalVar.EditProf.LoginName, "bob");

    // Back stores nothing, whatever is selected.
    page->CmbSecurity->SetItemIndex(0);
    ASSERT_TRUE(page->LeavePage(nullptr, pdBack, 0));
    EXPECT_EQ(GlobalVar.EditProf.EncryptionMethod, stWPA2);
}
