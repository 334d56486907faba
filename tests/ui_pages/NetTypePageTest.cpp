// The wizard's network type page: the name checks in their order, what
// leaving forward writes, and what taking over a scanned network keeps.

#include "PageTestSupport.h"

#include "core/UNICAdapter.h"
#include "ui/wizard/UFrameNetType.h"

#include <cstring>

using namespace page_test;

namespace {

// Only these three fields change and the rest of the edited profile stays, so a test that needs a
// known state assigns a whole profile first.
void SetEditProf(const char* name, const char* ssid, int networkMode) {
    WLProfile& profile = GlobalVar.EditProf;
    AnsiString(name).CopyToField(profile.ProfileName, sizeof profile.ProfileName);
    AnsiString(ssid).CopyToField(profile.Ssid1, sizeof profile.Ssid1);
    profile.NetworkMode = networkMode;
}

// The flags go to both EnterPage and LeavePage, and entryName serves both as the name in the
// edited profile and as the page's EntryName.
struct NameCase {
    const char* label;
    int flags;
    const char* entryName;
    const char* typed;
    const char* message; // empty: accepted
};

// GoogleTest prints the parameter of a failing case through this; without it the output would be
// the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const NameCase& c) {
    return out << c.label;
}

const char* const kSystemName =
    "This profile name is used by the system. Please enter a different name.";

} // namespace

class NetTypePage : public PageFixture {
protected:
    // EntryName is set before EnterPage, so the page already knows the name under edit when it
    // fills its controls.
    TFrameNetType* Enter(int flags, const char* entryName = "") {
        auto* page = MakePage<TFrameNetType>();
        page->EntryName = entryName;
        page->EnterPage(nullptr, pdForward, flags);
        return page;
    }
};

class NetTypeNames : public NetTypePage, public ::testing::WithParamInterface<NameCase> {};

// The SSID is left empty in each case, so LeavePage refuses either way and shows one box. Which
// message it holds tells whether the name passed: typing "home" gives the duplicate message, while
// typing "(editingprofile)" gets as far as the SSID message.
TEST_P(NetTypeNames, CheckedInOrderWithTheirMessages) {
    const NameCase& c = GetParam();
    // One profile of each kind is stored, because a name counts as taken whichever kind holds it:
    // "roof ap" is refused although only an AP profile has it.
    Store().Add("Home", pkStation);
    Store().Add("Roof AP", pkAP);
    Engine(); // its start uses the editing profile as scratch
    SetEditProf(c.entryName, "Net", Ndis802_11Infrastructure);
    TFrameNetType* page = Enter(c.flags, c.entryName);
    // The copy is taken after the page was entered, so the comparison at the end covers LeavePage
    // alone.
    const WLProfile before = GlobalVar.EditProf;
    page->EdtName->SetText(c.typed);
    page->EdtSSID->SetText(""); // an SSID message would follow a name accepted

    EXPECT_FALSE(page->LeavePage(nullptr, pdForward, c.flags));
    // An ASSERT, because the lines below index boxes[0] and must not run on an empty list.
    ASSERT_EQ(boxes.size(), 1u);
    if (*c.message) {
        EXPECT_EQ(boxes[0].text, c.message);
        EXPECT_EQ(boxes[0].type, 0x30);
    } else {
        EXPECT_EQ(boxes[0].text, "SSID can't be empty!");
    }
    // A refused page leaves the edited profile as it was.
    EXPECT_EQ(std::memcmp(&before, &GlobalVar.EditProf, sizeof before), 0);
}

// The system names are compared with case and the stored names without: "(editingprofile)" passes,
// "home" does not. Only the exact old name is excused, and only under pfEdit, so "Home" edited to
// "home" is still a duplicate. "%s%n" must pass as plain text. The labels become test names, so
// they have to be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, NetTypeNames,
    ::testing::Values(NameCase{"Empty", 0, "", "", "Profile Name can't be empty!"},
                      NameCase{"UnsavedName", 0, "", "(EditingProfile)", kSystemName},
                      NameCase{"UnsavedNameSmall", 0, "", "(editingprofile)", ""},
                      NameCase{"DefaultAPName", 0, "", "Default_SoftAP", kSystemName},
                      NameCase{"DuplicateOtherCase", 0, "", "home",
                               "'home' already exists. Please enter another name."},
                      NameCase{"DuplicateOfAnAPProfile", 0, "", "roof ap",
                               "'roof ap' already exists. Please enter another name."},
                      NameCase{"EditKeepsItsName", pfEdit, "Home", "Home", ""},
                      NameCase{"EditRenamedToOtherCase", pfEdit, "Home", "home",
                               "'home' already exists. Please enter another name."},
                      NameCase{"NewUnderAnEditedName", 0, "Home", "Home",
                               "'Home' already exists. Please enter another name."},
                      NameCase{"PercentInName", 0, "", "%s%n", ""}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.label); });

TEST_F(NetTypePage, LeavingForwardWritesNameSsidAndType) {
    // The setting has to be written before the first Engine() call, which creates the engine. The
    // 14 comes back as ABGMode at the end of the test.
    Settings("[Setting]\nSupportMode=14\n");
    GlobalVar.EditProf = Engine().DefProf;
    // Band and channel are set by hand here, so that the comparison with DefProf after leaving can
    // show that they were reset.
    GlobalVar.EditProf.AdHocBand = Ndis802_11OFDM5;
    GlobalVar.EditProf.Channel = 40;
    TFrameNetType* page = Enter(0);
    EXPECT_EQ(page->LbEdtMode->Caption(), "Add New Profile");
    page->EdtName->SetText("Office");
    page->EdtSSID->SetText("   ");
    page->RBtnInfra->SetChecked(true);
    ASSERT_TRUE(page->LeavePage(nullptr, pdForward, 0));
    const WLProfile& profile = GlobalVar.EditProf;
    EXPECT_STREQ(profile.ProfileName, "Office");
    // The name is kept in two places of the profile, and leaving forward has to update both.
    EXPECT_STREQ(profile.NI.sz_CurProfile, "Office");
    EXPECT_STREQ(profile.Ssid1, "   "); // blanks are an SSID
    EXPECT_EQ(profile.NetworkMode, Ndis802_11Infrastructure);
    // Infrastructure takes band and channel back from the default profile.
    EXPECT_EQ(profile.AdHocBand, Engine().DefProf.AdHocBand);
    EXPECT_EQ(profile.Channel, Engine().DefProf.Channel);

    // The second pass edits what the first one wrote, so the Infrastructure choice must come back
    // as the checked button.
    page->EnterPage(nullptr, pdForward, pfEdit);
    EXPECT_EQ(page->LbEdtMode->Caption(), "Edit Profile");
    EXPECT_TRUE(page->RBtnInfra->Checked());
    // This calls the label's handler and leaves the radio button alone; the IBSS mode checked
    // below shows that the label chooses ad hoc too.
    page->LbAdHocClick(page->LbAdHoc);
    page->EntryName = "Office";
    ASSERT_TRUE(page->LeavePage(nullptr, pdForward, pfEdit));
    EXPECT_EQ(GlobalVar.EditProf.NetworkMode, Ndis802_11IBSS);
    EXPECT_EQ(GlobalVar.EditProf.ABGMode, 14); // every band the adapter has
    EXPECT_TRUE(boxes.empty());
}

TEST_F(NetTypePage, BackStoresNothing) {
    Engine(); // its start uses the editing profile as scratch
    SetEditProf("Old", "OldNet", Ndis802_11Infrastructure);
    TFrameNetType* page = Enter(0);
    // An empty name would be refused going forward; going back must return true with no box and no
    // write.
    page->EdtName->SetText("");
    EXPECT_TRUE(page->LeavePage(nullptr, pdBack, 0));
    EXPECT_STREQ(GlobalVar.EditProf.ProfileName, "Old");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(NetTypePage, ScanListsSitesAndSelectTakesOnlyTheNetwork) {
    // The entries are given out of alphabetical order, so that "Cafe" in the first row proves the
    // sorting.
    Survey({SiteEntry("Party", "00:14:BF:10:00:09", 6, -50, 0, Ndis802_11IBSS),
            SiteEntry("Cafe", "00:14:BF:10:00:01", 1, -40, 2)});
    TFrameNetType* page = MakePage<TFrameNetType>();
    EXPECT_TRUE(page->PlSearch->Visible());
    // The timer's handler is called directly, so the test need not wait for the interval to pass
    // before the list is filled.
    page->TimerSurveyTimer(page->TimerSurvey);
    ASSERT_EQ(page->LvSite->Items()->Count(), 2);
    // Sorted by SSID; icons: ad hoc open 1, infrastructure secured 2.
    EXPECT_EQ(page->LvSite->Items()->Item(0)->SubItems()->Strings(0), "Cafe");
    EXPECT_EQ(page->LvSite->Items()->Item(0)->ImageIndex(), 2);
    EXPECT_EQ(page->LvSite->Items()->Item(1)->ImageIndex(), 1);
    EXPECT_FALSE(page->BtnSelect->Enabled());
    EXPECT_TRUE(page->BtnScan->Enabled());

    // An edited profile with its own address block, rate, preamble, power
    // and WPA credentials.
    WLProfile& profile = GlobalVar.EditProf;
    // The profile is a reference into GlobalVar, so the checks after the click read what the page
    // wrote. The whole default is assigned first because it would overwrite the fields set after
    // it.
    profile = Engine().DefProf;
    // The mode is the opposite of the one "Party" has, so that taking the network over is visible.
    SetEditProf("Mine", "Elsewhere", Ndis802_11Infrastructure);
    profile.NI.wNetFlags = 1;
    const std::uint8_t address[4] = {10, 0, 0, 7};
    std::memcpy(profile.NI.IpAddr, address, 4);
    profile.TxRate = 22;
    profile.PreambleMode = ptShort;
    profile.PowerMode = Ndis802_11PowerModeMAX_PSP;
    profile.EncryptionMethod = stWPA2PSK;
    AnsiString("secret phrase").CopyToField(profile.WPAPassphrase, sizeof profile.WPAPassphrase);

    page->EnterPage(nullptr, pdBack, pfEdit);
    // The typed name differs from the stored "Mine". Select must leave both alone, as a typed name
    // reaches the profile only on leaving forward.
    page->EdtName->SetText("Typed");
    page->LvSite->SetSelected(page->LvSite->Items()->Item(1));
    EXPECT_TRUE(page->BtnSelect->Enabled());
    page->BtnSelect->Click();

    EXPECT_EQ(page->EdtSSID->Text(), "Party");
    EXPECT_TRUE(page->RBtnAdHoc->Checked());
    EXPECT_EQ(page->EdtName->Text(), "Typed");
    EXPECT_STREQ(profile.Ssid1, "Party");
    EXPECT_EQ(profile.NetworkMode, Ndis802_11IBSS);
    // SiteEntry stored channel 6 as the frequency 2437000, so the page has to turn it back into a
    // channel number.
    EXPECT_EQ(profile.Channel, 6);
    EXPECT_EQ(profile.EncryptionMethod, stNone);
    EXPECT_STREQ(profile.WPAPassphrase, ""); // the old network's credentials go
    EXPECT_STREQ(profile.ProfileName, "Mine");
    EXPECT_EQ(profile.NI.wNetFlags, 1);
    EXPECT_EQ(std::memcmp(profile.NI.IpAddr, address, 4), 0);
    EXPECT_EQ(profile.TxRate, 22);
    EXPECT_EQ(profile.PreambleMode, ptShort);
    EXPECT_EQ(profile.PowerMode, Ndis802_11PowerModeMAX_PSP);
}

TEST_F(NetTypePage, DetachStopsTheScanAndEmptiesThePage) {
    Survey({SiteEntry("Cafe", "00:14:BF:10:00:01", 1, -40, 0)});
    TFrameNetType* page = MakePage<TFrameNetType>();
    page->TimerSurveyTimer(page->TimerSurvey);
    // The click starts the survey timer again, which gives the detach a running scan to stop.
    page->BtnScan->Click();
    EXPECT_TRUE(page->TimerSurvey->Enabled());
    page->AttachAdapter(nullptr, akDetach, pkStation);
    EXPECT_FALSE(page->TimerSurvey->Enabled());
    EXPECT_EQ(page->LvSite->Items()->Count(), 0);
    EXPECT_FALSE(page->BtnScan->Enabled());
    EXPECT_EQ(page->Adapter, nullptr);
}

TEST_F(NetTypePage, SelectRefusesASecurityWithoutAProfileMappingAsConnectDoes) {
    // In the refused rows the encryption value is a filler, since the loop continues before it is
    // compared.
    struct Case {
        std::uint32_t privacy; // the entry's security code
        bool refused;
        int encryption; // taken over when not refused
    };
    const Case cases[] = {
        {0, false, stNone}, {1, false, stWEP}, {123, false, stWPA2PSK},
        {5, true, 0},       {130, true, 0},    {1030, true, 0},
    };
    TFrameNetType* page = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE("security code " + std::to_string(c.privacy));
        Survey({SiteEntry("Odd", "00:14:BF:10:00:05", 11, -40, c.privacy)});
        // The page is made in the first round and then reused, so each round has to scan again to
        // replace the row of the round before.
        if (!page)
            page = MakePage<TFrameNetType>();
        page->BtnScan->Click();
        page->TimerSurveyTimer(page->TimerSurvey);
        GlobalVar.EditProf = Engine().DefProf;
        SetEditProf("Mine", "Before", Ndis802_11IBSS);
        // Ad hoc with stWPAPSK matches none of the accepted results, so a network taken over and a
        // profile left alone cannot be confused.
        GlobalVar.EditProf.EncryptionMethod = stWPAPSK;
        // Entering loads the edited profile into the controls, which is why a refused network must
        // still show "Before" and ad hoc.
        page->EnterPage(nullptr, pdBack, 0);
        const WLProfile before = GlobalVar.EditProf;
        // The boxes add up over the rounds, and the count of one below is meant for this round
        // alone.
        boxes.clear();
        page->LvSite->SetSelected(page->LvSite->Items()->Item(0));
        page->BtnSelect->Click();
        if (c.refused) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, "The security of this network is not supported.");
            EXPECT_EQ(boxes[0].type, 0x30);
            // The whole profile is compared, so a refusal that came after part of the network was
            // copied would fail here.
            EXPECT_EQ(std::memcmp(&before, &GlobalVar.EditProf, sizeof before), 0);
            EXPECT_EQ(page->EdtSSID->Text(), "Before");
            EXPECT_TRUE(page->RBtnAdHoc->Checked());
            continue;
        }
        EXPECT_TRUE(boxes.empty());
        EXPECT_STREQ(GlobalVar.EditProf.Ssid1, "Odd");
        EXPECT_EQ(GlobalVar.EditProf.EncryptionMethod, c.encryption);
        EXPECT_TRUE(page->RBtnInfra->Checked());
    }
}
