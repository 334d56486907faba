// The site survey page: listing and sorting, the associated network's row,
// the scan rules, and Connect for open, secured and unsupported networks.

#include "StationPagesFixture.h"
#include "core/WLRecords.h"
#include "ui/pages/UFrameSurvey.h"

#include <cstring>

namespace pages_test {
namespace {

// Centre frequencies in kHz, the unit of a survey entry; the fixture's FrequencyToChannel turns
// them back into channels 1, 6 and 11.
constexpr std::uint32_t kCh1 = 2412000, kCh6 = 2437000, kCh11 = 2462000;

// Tests start with the page shown and an engine made but not attached. Listed joins the two and
// fills the list; after that a test works the controls or sends notices by hand, then looks at the
// list, the engine's pending profile and the notices sent to the main form.
class SurveyPageTest : public PageFixture {
protected:
    void SetUp() override {
        PageFixture::SetUp();
        page = new TFrameSurvey(mainForm.get());
        page->SetName("FrameSurvey1");
        page->SetParent(mainForm.get());
        page->InitPage();
        page->Show();
        adapter = MakeEngine();
    }
    // The page finishes before the base class destroys the engine and the main form that owns the
    // page.
    void TearDown() override {
        page->DonePage();
        PageFixture::TearDown();
    }
    // Attached, with the scripted networks listed.
    void Listed(std::vector<NDIS_WLAN_BSSID_EX> sites) {
        // The networks are scripted before the attach, so any survey the page reads from then on
        // reports them.
        Sites(std::move(sites));
        page->AttachAdapter(adapter.get(), akAttach, pkStation);
        // Calls the timer's handler directly, so the results are listed without waiting for the
        // interval.
        page->TimerSurveyTimer(page->TimerSurvey);
    }
    std::vector<std::string> Ssids() const {
        std::vector<std::string> names;
        for (int i = 0; i < page->LvSite->Items()->Count(); ++i)
            names.push_back(page->LvSite->Items()->Item(i)->SubItems()->Strings(0).str());
        return names;
    }
    void SelectSsid(const char* ssid) {
        for (int i = 0; i < page->LvSite->Items()->Count(); ++i)
            if (page->LvSite->Items()->Item(i)->SubItems()->Strings(0) == ssid)
                page->LvSite->SetSelected(page->LvSite->Items()->Item(i));
    }
    bool Marked(int row) {
        TCanvas* canvas = page->LvSite->Canvas();
        canvas->Brush()->SetColor(clWhite);
        // Starts as false, so the check below proves that the handler itself asks for the row to
        // be drawn.
        bool draw = false;
        page->LvSiteCustomDrawItem(page->LvSite, page->LvSite->Items()->Item(row), 0, draw);
        EXPECT_TRUE(draw);
        return canvas->Brush()->Color() == kInUseRowColor;
    }
    bool Pending(WLProfile* out) { return adapter->PendingPoint.CopyOut(out); }

    TFrameSurvey* page = nullptr;
};

// The order comes from the signal: -40 dBm stands before -60 and -80. The labels below the list
// describe the selected first row, whose address ends in 02 because "strong" was made with macTail
// 2.
TEST_F(SurveyPageTest, ListsStrongestFirstWithChannelSignalAndIcon) {
    Listed({Site("weak", 1, -80, kCh1), Site("strong", 2, -40, kCh6, 1, true),
            Site("middle", 3, -60, kCh11)});
    EXPECT_EQ(Ssids(), (std::vector<std::string>{"strong", "middle", "weak"}));
    TListItem* first = page->LvSite->Items()->Item(0);
    EXPECT_EQ(first->SubItems()->Strings(1), "6");
    EXPECT_EQ(first->ImageIndex(), 3); // ad hoc, secured
    EXPECT_TRUE(first->Selected());
    EXPECT_EQ(page->LblChannel->Caption(), "6");
    EXPECT_EQ(page->LblMAC->Caption(), "00:11:22:33:44:02");
    EXPECT_FALSE(page->LblTime->Caption().IsEmpty());
    EXPECT_TRUE(page->BtnConnect->Enabled());
    EXPECT_TRUE(page->BtnScan->Enabled());
    EXPECT_FALSE(page->PlSearch->Visible());
}

// The list starts sorted by column 3, the signal, in falling order. A click on column 0 must leave
// both column and direction alone, while each click on column 3 turns the direction round.
TEST_F(SurveyPageTest, HeaderClicksOnColumnZeroChangeNothingAndSignalToggles) {
    Listed({Site("weak", 1, -80, kCh1), Site("strong", 2, -40, kCh6)});
    page->LvSite->ColClick(page->LvSite->Columns()->Items(0));
    EXPECT_EQ(page->LvSite->SortColunm(), 3);
    EXPECT_FALSE(page->LvSite->Increase());
    EXPECT_EQ(Ssids(), (std::vector<std::string>{"strong", "weak"}));
    page->LvSite->ColClick(page->LvSite->Columns()->Items(3));
    EXPECT_EQ(Ssids(), (std::vector<std::string>{"weak", "strong"}));
    page->LvSite->ColClick(page->LvSite->Columns()->Items(3));
    EXPECT_EQ(Ssids(), (std::vector<std::string>{"strong", "weak"}));
}

// The two networks differ in name and signal but share channel 6. An answer other than 0 for equal
// values would contradict itself when the items are compared the other way round.
TEST_F(SurveyPageTest, EqualChannelsCompareEqualInBothDirections) {
    Listed({Site("a", 1, -80, kCh6), Site("b", 2, -40, kCh6)});
    page->LvSite->SetSortColumn(2);
    for (bool increase : {true, false}) {
        page->LvSite->SetIncrease(increase);
        // Any value but 0 would do; it shows that the handler really wrote the result.
        int compare = 7;
        page->LvSiteCompare(page->LvSite, page->LvSite->Items()->Item(0),
                            page->LvSite->Items()->Item(1), 0, compare);
        EXPECT_EQ(compare, 0) << "increase " << increase;
    }
}

TEST_F(SurveyPageTest, MarksTheAssociatedRowUntilTheLinkDrops) {
    Listed({Site("home", 1, -40, kCh1), Site("other", 2, -60, kCh6)});
    WLStatus status{};
    status.MediaState = NdisMediaStateConnected;
    // The row is found by BSSID, so the address is copied from the entry behind row 0.
    std::memcpy(status.Bssid, page->EntryOf(page->LvSite->Items()->Item(0))->MacAddress, 6);
    Status(status);
    page->AdapterNotify(adapter.get(), ncStatus, 0);
    EXPECT_TRUE(Marked(0));
    EXPECT_FALSE(Marked(1));
    // The BSSID stays in the status, so it is the media state alone that has to take the mark
    // away.
    status.MediaState = NdisMediaStateDisconnected;
    Status(status);
    page->AdapterNotify(adapter.get(), ncStatus, 0);
    EXPECT_FALSE(Marked(0));
    EXPECT_FALSE(Marked(1));
}

TEST_F(SurveyPageTest, EnteringScansUnlessTheMainWindowAsksToKeepTheList) {
    Listed({Site("home", 1, -40, kCh1)});
    // Attaching may already have scanned, so later counts are compared with this one and not with
    // a fixed number.
    const int scans = engine_test::Fake().Count("SiteSurveyScan");
    EXPECT_TRUE(page->EnterPage(nullptr, pdSwitch, pfNoScan));
    EXPECT_EQ(page->LvSite->Items()->Count(), 1);
    EXPECT_EQ(engine_test::Fake().Count("SiteSurveyScan"), scans);
    // Without pfNoScan the old list is emptied at once, and the Scan button stays off while the
    // search panel is shown.
    EXPECT_TRUE(page->EnterPage(nullptr, pdSwitch, 0));
    EXPECT_EQ(engine_test::Fake().Count("SiteSurveyScan"), scans + 1);
    EXPECT_EQ(page->LvSite->Items()->Count(), 0);
    EXPECT_TRUE(page->PlSearch->Visible());
    EXPECT_FALSE(page->BtnScan->Enabled());
}

TEST_F(SurveyPageTest, ConnectOnAnOpenNetworkAppliesItAndShowsTheLinkPage) {
    Listed({Site("cafe", 1, -40, kCh6)});
    // Connecting to an open network uses a temporary profile, "(EditingProfile)", that must not
    // join the stored ones; the count is compared again at the end.
    const std::size_t stored = adapter->ProfList.size();
    page->BtnConnect->Click();
    WLProfile pending{};
    ASSERT_TRUE(Pending(&pending));
    EXPECT_STREQ(pending.Ssid1, "cafe");
    EXPECT_STREQ(pending.ProfileName, "(EditingProfile)");
    EXPECT_EQ(pending.EncryptionMethod, stNone);
    const auto notices = TakeNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].code, ncShowPage);
    EXPECT_EQ(notices[0].param, pgLinkInfo);
    EXPECT_EQ(adapter->ProfList.size(), stored);
}

// Privacy code 1 is taken as WEP, which needs a key first. So nothing is left pending: the network
// goes into EditProf, and the notice's pfFromSurvey tells the profile page to open its wizard on
// it.
TEST_F(SurveyPageTest, ConnectOnASecuredNetworkHandsItToTheWizard) {
    Listed({Site("office", 1, -40, kCh6, 1)});
    page->LvSite->DblClick();
    EXPECT_FALSE(Pending(nullptr));
    EXPECT_EQ(GlobalVar.EditProf.EncryptionMethod, stWEP);
    EXPECT_STREQ(GlobalVar.EditProf.NI.sz_CurProfile, "(EditingProfile)");
    const auto notices = TakeNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].code, ncProfilePage);
    EXPECT_EQ(notices[0].param, pfFromSurvey);
}

// Privacy code 5 has no matching type. Falling back on "no encryption" would join the network as
// an open one, so Connect must stop with a message, leaving no pending profile, no notice and no
// change to EditProf.
TEST_F(SurveyPageTest, ANetworkWithUnsupportedSecurityIsNeverConnectedAsOpen) {
    Listed({Site("odd", 1, -40, kCh6, 5)});
    EXPECT_EQ(page->LvSite->Items()->Item(0)->ImageIndex(), 2);
    // Cleared first, so a network name filled in by Connect would show in the check below.
    GlobalVar.EditProf = WLProfile{};
    page->BtnConnect->Click();
    EXPECT_FALSE(Pending(nullptr));
    EXPECT_TRUE(TakeNotices().empty());
    EXPECT_STREQ(GlobalVar.EditProf.Ssid1, "");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "The security of this network is not supported.");
}

TEST_F(SurveyPageTest, HandOverToTheSystemServiceEmptiesAndBlocksUntilTakenBack) {
    Listed({Site("home", 1, -40, kCh1)});
    page->AdapterNotify(adapter.get(), ncZeroCfg, 1);
    EXPECT_EQ(page->LvSite->Items()->Count(), 0);
    EXPECT_FALSE(page->BtnScan->Enabled());
    EXPECT_FALSE(page->BtnConnect->Enabled());
    page->BtnConnect->Click();
    EXPECT_FALSE(Pending(nullptr));
    // The test resets the engine's flag itself, then sends the notice that control is back. That
    // starts the survey timer again, and its next run lists the network, which is still scripted.
    adapter->EnableZeroCfg = false;
    page->AdapterNotify(adapter.get(), ncZeroCfg, 0);
    EXPECT_TRUE(page->TimerSurvey->Enabled());
    page->TimerSurveyTimer(page->TimerSurvey);
    EXPECT_EQ(page->LvSite->Items()->Count(), 1);
}

// After the detach the page has no engine to scan with, so a click on Scan must not bring up the
// search panel.
TEST_F(SurveyPageTest, DetachResetsThePage) {
    Listed({Site("home", 1, -40, kCh1)});
    page->AttachAdapter(nullptr, akDetach, pkStation);
    EXPECT_EQ(page->Adapter, nullptr);
    EXPECT_EQ(page->LvSite->Items()->Count(), 0);
    EXPECT_FALSE(page->TimerSurvey->Enabled());
    page->BtnScan->Click();
    EXPECT_FALSE(page->PlSearch->Visible());
}

} // namespace
} // namespace pages_test
