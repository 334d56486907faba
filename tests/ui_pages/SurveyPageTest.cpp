// The site survey page: listing and sorting, the associated network's row,
// the scan rules, and Connect for open, secured and unsupported networks.

#include "PageTestSupport.h"
#include "core/WLRecords.h"
#include "ui/PageKit.h"
#include "ui/pages/UFrameSurvey.h"

#include <cstring>

namespace page_test {
namespace {

class SurveyPageTest : public PageFixture {
protected:
    void SetUp() override {
        page = new TFrameSurvey(mainForm);
        page->SetName("FrameSurvey1");
        page->SetParent(mainForm);
        page->InitPage();
        page->Show();
        Engine();
    }
    void TearDown() override { page->DonePage(); }
    // Attached, with the scripted networks listed.
    void Listed(std::vector<NDIS_WLAN_BSSID_EX> sites) {
        Survey(sites);
        page->AttachAdapter(&Engine(), akAttach, pkStation);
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
        bool draw = false;
        page->LvSiteCustomDrawItem(page->LvSite, page->LvSite->Items()->Item(row), 0, draw);
        EXPECT_TRUE(draw);
        return canvas->Brush()->Color() == kInUseRowColor;
    }
    bool Pending(WLProfile* out) { return Engine().PendingPoint.CopyOut(out); }

    TFrameSurvey* page = nullptr;
};

TEST_F(SurveyPageTest, ListsStrongestFirstWithChannelSignalAndIcon) {
    Listed({SiteEntry("weak", "00:11:22:33:44:01", 1, -80, 0),
            SiteEntry("strong", "00:11:22:33:44:02", 6, -40, 1, Ndis802_11IBSS),
            SiteEntry("middle", "00:11:22:33:44:03", 11, -60, 0)});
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

TEST_F(SurveyPageTest, HeaderClicksOnColumnZeroChangeNothingAndSignalToggles) {
    Listed({SiteEntry("weak", "00:11:22:33:44:01", 1, -80, 0),
            SiteEntry("strong", "00:11:22:33:44:02", 6, -40, 0)});
    page->LvSite->ColClick(page->LvSite->Columns()->Items(0));
    EXPECT_EQ(page->LvSite->SortColunm(), 3);
    EXPECT_FALSE(page->LvSite->Increase());
    EXPECT_EQ(Ssids(), (std::vector<std::string>{"strong", "weak"}));
    page->LvSite->ColClick(page->LvSite->Columns()->Items(3));
    EXPECT_EQ(Ssids(), (std::vector<std::string>{"weak", "strong"}));
    page->LvSite->ColClick(page->LvSite->Columns()->Items(3));
    EXPECT_EQ(Ssids(), (std::vector<std::string>{"strong", "weak"}));
}

TEST_F(SurveyPageTest, EqualChannelsCompareEqualInBothDirections) {
    Listed({SiteEntry("a", "00:11:22:33:44:01", 6, -80, 0),
            SiteEntry("b", "00:11:22:33:44:02", 6, -40, 0)});
    page->LvSite->SetSortColumn(2);
    for (bool increase : {true, false}) {
        page->LvSite->SetIncrease(increase);
        int compare = 7;
        page->LvSiteCompare(page->LvSite, page->LvSite->Items()->Item(0),
                            page->LvSite->Items()->Item(1), 0, compare);
        EXPECT_EQ(compare, 0) << "increase " << increase;
    }
}

TEST_F(SurveyPageTest, MarksTheAssociatedRowUntilTheLinkDrops) {
    Listed({SiteEntry("home", "00:11:22:33:44:01", 1, -40, 0),
            SiteEntry("other", "00:11:22:33:44:02", 6, -60, 0)});
    WLStatus status{};
    status.MediaState = NdisMediaStateConnected;
    std::memcpy(status.Bssid, page->EntryOf(page->LvSite->Items()->Item(0))->MacAddress, 6);
    Status(status);
    page->AdapterNotify(&Engine(), ncStatus, 0);
    EXPECT_TRUE(Marked(0));
    EXPECT_FALSE(Marked(1));
    status.MediaState = NdisMediaStateDisconnected;
    Status(status);
    page->AdapterNotify(&Engine(), ncStatus, 0);
    EXPECT_FALSE(Marked(0));
    EXPECT_FALSE(Marked(1));
}

TEST_F(SurveyPageTest, EnteringScansUnlessTheMainWindowAsksToKeepTheList) {
    Listed({SiteEntry("home", "00:11:22:33:44:01", 1, -40, 0)});
    const int scans = engine_test::Fake().Count("SiteSurveyScan");
    EXPECT_TRUE(page->EnterPage(nullptr, pdSwitch, pfNoScan));
    EXPECT_EQ(page->LvSite->Items()->Count(), 1);
    EXPECT_EQ(engine_test::Fake().Count("SiteSurveyScan"), scans);
    EXPECT_TRUE(page->EnterPage(nullptr, pdSwitch, 0));
    EXPECT_EQ(engine_test::Fake().Count("SiteSurveyScan"), scans + 1);
    EXPECT_EQ(page->LvSite->Items()->Count(), 0);
    EXPECT_TRUE(page->PlSearch->Visible());
    EXPECT_FALSE(page->BtnScan->Enabled());
}

TEST_F(SurveyPageTest, ConnectOnAnOpenNetworkAppliesItAndShowsTheLinkPage) {
    Listed({SiteEntry("cafe", "00:11:22:33:44:01", 6, -40, 0)});
    const std::size_t stored = Engine().ProfList.size();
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
    EXPECT_EQ(Engine().ProfList.size(), stored);
}

TEST_F(SurveyPageTest, ConnectOnASecuredNetworkHandsItToTheWizard) {
    Listed({SiteEntry("office", "00:11:22:33:44:01", 6, -40, 1)});
    page->LvSite->DblClick();
    EXPECT_FALSE(Pending(nullptr));
    EXPECT_EQ(GlobalVar.EditProf.EncryptionMethod, stWEP);
    EXPECT_STREQ(GlobalVar.EditProf.NI.sz_CurProfile, "(EditingProfile)");
    const auto notices = TakeNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].code, ncProfilePage);
    EXPECT_EQ(notices[0].param, pfFromSurvey);
}

TEST_F(SurveyPageTest, ANetworkWithUnsupportedSecurityIsNeverConnectedAsOpen) {
    Listed({SiteEntry("odd", "00:11:22:33:44:01", 6, -40, 5)});
    EXPECT_EQ(page->LvSite->Items()->Item(0)->ImageIndex(), 2);
    GlobalVar.EditProf = WLProfile{};
    page->BtnConnect->Click();
    EXPECT_FALSE(Pending(nullptr));
    EXPECT_TRUE(TakeNotices().empty());
    EXPECT_STREQ(GlobalVar.EditProf.Ssid1, "");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].shown, "The security of this network is not supported.");
}

TEST_F(SurveyPageTest, HandOverToTheSystemServiceEmptiesAndBlocksUntilTakenBack) {
    Listed({SiteEntry("home", "00:11:22:33:44:01", 1, -40, 0)});
    page->AdapterNotify(&Engine(), ncZeroCfg, 1);
    EXPECT_EQ(page->LvSite->Items()->Count(), 0);
    EXPECT_FALSE(page->BtnScan->Enabled());
    EXPECT_FALSE(page->BtnConnect->Enabled());
    page->BtnConnect->Click();
    EXPECT_FALSE(Pending(nullptr));
    Engine().EnableZeroCfg = false;
    page->AdapterNotify(&Engine(), ncZeroCfg, 0);
    EXPECT_TRUE(page->TimerSurvey->Enabled());
    page->TimerSurveyTimer(page->TimerSurvey);
    EXPECT_EQ(page->LvSite->Items()->Count(), 1);
}

TEST_F(SurveyPageTest, DetachResetsThePage) {
    Listed({SiteEntry("home", "00:11:22:33:44:01", 1, -40, 0)});
    page->AttachAdapter(nullptr, akDetach, pkStation);
    EXPECT_EQ(page->Adapter, nullptr);
    EXPECT_EQ(page->LvSite->Items()->Count(), 0);
    EXPECT_FALSE(page->TimerSurvey->Enabled());
    page->BtnScan->Click();
    EXPECT_FALSE(page->PlSearch->Visible());
}

} // namespace
} // namespace page_test
