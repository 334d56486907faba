// The wizard host: its route as a table (network type x security x bands x
// flags), the first page from the survey, the way back and the ends.

#include "PageTestSupport.h"
#include "core/WLRecords.h"
#include "ui/wizard/UFrameDot11.h"
#include "ui/wizard/UFrameNetType.h"
#include "ui/wizard/UFrameProfSet.h"
#include "ui/wizard/UFrameWEP.h"
#include "ui/wizard/UFrameWPAPSK.h"

namespace page_test {
namespace {

// Walks the wizard with its real buttons and checks which page comes next, what ends the walk and
// what the main form is told. Profile fills GlobalVar.EditProf, EnterPage opens the wizard with
// the page to return to and its flags, and the host chooses each page from the profile and the
// adapter's support mode. Forward and Backward press Next and Back and collect the page names.
// Leaving the wizard shows up as notices to the main form, which TakeNotices hands over, and a
// profile to be applied waits in the engine's PendingPoint.
class WizardHostTest : public PageFixture {
protected:
    void SetUp() override {
        host = new TFrameProfSet(mainForm);
        host->SetName("FrameProfSet1");
        host->SetParent(mainForm);
        host->InitPage();
        host->Show();
        Engine();
        host->AttachAdapter(&Engine(), akAttach, pkStation);
    }
    void TearDown() override { host->DonePage(); }
    // With no page open the answer is "-", so a lost page shows up as a name that matches no
    // route.
    std::string Current() const {
        return host->CurrentPage ? host->CurrentPage->Name().str() : "-";
    }
    // Credentials the current page accepts, so that Next goes on.
    void FillCredentials() {
        if (host->CurrentPage == host->FrameNetType1) {
            TFrameNetType* page = host->FrameNetType1;
            // Only empty fields are filled, so a name or network already in the profile survives
            // the walk.
            if (page->EdtName->Text().IsEmpty())
                page->EdtName->SetText("Route");
            if (page->EdtSSID->Text().IsEmpty())
                page->EdtSSID->SetText("RouteNet");
        } else if (host->CurrentPage == host->FrameWEP1) {
            // Ten hex digits suit the 64 bit level, on which the WEP page comes up because Profile
            // leaves the stored level at zero.
            host->FrameWEP1->EdtKey1->SetText("0A1B2C3D4E");
        } else if (host->CurrentPage == host->FrameWPAPSK1) {
            host->FrameWPAPSK1->EdtPhrase->SetText("correct horse battery");
        } else if (host->CurrentPage == host->FrameDot111) {
            TFrameDot11* page = host->FrameDot111;
            // The method is looked up by its attached number and not by its position. It is
            // chosen, and its handler called, before the user and password are typed.
            const int peap = page->CmbAuthen->Items()->IndexOfObject(
                reinterpret_cast<void*>(static_cast<std::intptr_t>(eapPEAP)));
            page->CmbAuthen->SetItemIndex(peap);
            page->CmbAuthenSelect(page->CmbAuthen);
            page->EdtUser->SetText("alice");
            page->EdtPasswd->SetText("wonderland");
        }
    }
    // Next until the summary (or no change); the pages shown in turn.
    std::vector<std::string> Forward() {
        // The page already open is the first entry. If a page refuses Next, its name is added
        // again, so the list no longer matches the route, and the limit of ten names ends the
        // loop.
        std::vector<std::string> seen{Current()};
        while (host->CurrentPage != host->FrameConfirm1 && seen.size() < 10) {
            FillCredentials();
            host->BtnNext->Click();
            seen.push_back(Current());
        }
        return seen;
    }
    // Back until the wizard ends; the pages shown in turn.
    std::vector<std::string> Backward() {
        std::vector<std::string> seen{Current()};
        // Drops the notices of earlier steps, since the loop takes any notice as the end of the
        // wizard.
        TakeNotices();
        for (int i = 0; i < 10; ++i) {
            // On the first page Back turns no page but sends a notice. The loop stops before
            // adding a name, so the first page is not listed twice.
            host->BtnBack->Click();
            if (!TakeNotices().empty())
                break;
            seen.push_back(Current());
        }
        return seen;
    }
    // Replaces the whole profile, so it has to run before the wizard is entered and after SetUp
    // has made the engine, which writes a default profile of its own.
    void Profile(int networkMode, int encryption, int abgMode) {
        GlobalVar.EditProf = WLProfile{};
        GlobalVar.EditProf.NetworkMode = networkMode;
        GlobalVar.EditProf.EncryptionMethod = encryption;
        GlobalVar.EditProf.ABGMode = abgMode;
    }

    TFrameProfSet* host = nullptr;
};

struct RouteCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char* name;
    // 1 for an infrastructure network, 0 for an ad hoc one.
    int networkMode;
    int encryption;
    // Used both as what the adapter supports and as the profile's own mode.
    int supportMode;
    // The names of the pages in order, with the first page and the summary included.
    std::vector<std::string> route;
};

// Names the case in test listings and failures.
void PrintTo(const RouteCase& c, std::ostream* os) {
    *os << c.name;
}

// The fixture is already a test class, so only the parameter interface is added; TestWithParam
// would bring in a second test base.
class WizardRouteTest : public WizardHostTest, public ::testing::WithParamInterface<RouteCase> {};

// One list serves both directions: Back from the summary must show the same pages in reverse, and
// no page that Next passed over.
TEST_P(WizardRouteTest, WalksForwardToTheSummaryAndBackToTheStart) {
    const RouteCase& c = GetParam();
    Engine().SupportMode = c.supportMode;
    Profile(c.networkMode, c.encryption, c.supportMode);
    ASSERT_TRUE(host->EnterPage(nullptr, pgProfile, 0));
    EXPECT_EQ(Forward(), c.route);
    std::vector<std::string> back(c.route.rbegin(), c.route.rend());
    EXPECT_EQ(Backward(), back);
}

// These are the names the pages themselves report, as Current returns them.
const std::string kNet = "FrameNetType1", kMode = "FrameWlMode1", kSec = "FrameSecurity1",
                  kWEP = "FrameWEP1", kPSK = "FrameWPAPSK1", kDot = "FrameDot111",
                  kBand = "FrameWireless1", kSum = "FrameConfirm1";

// The security type decides the page after the security page, and an open network has none. The
// band page is added only for an infrastructure network on a dual band adapter. "WepDualBand"
// therefore passes the WEP and band pages, while "AdHocWepDualBand" has the mode page after the
// first one and no band page.
INSTANTIATE_TEST_SUITE_P(
    Routes, WizardRouteTest,
    ::testing::Values(
        RouteCase{"OpenDualBand", 1, stNone, wmABG, {kNet, kSec, kBand, kSum}},
        RouteCase{"OpenSingleBand", 1, stNone, wmBG, {kNet, kSec, kSum}},
        RouteCase{"WepDualBand", 1, stWEP, wmABGTurbo, {kNet, kSec, kWEP, kBand, kSum}},
        RouteCase{"WpaPskSingleBand", 1, stWPAPSK, wmBG, {kNet, kSec, kPSK, kSum}},
        RouteCase{"Wpa2PskDualBand", 1, stWPA2PSK, wmABG, {kNet, kSec, kPSK, kBand, kSum}},
        RouteCase{"WpaSingleBand", 1, stWPA, wmBG, {kNet, kSec, kDot, kSum}},
        RouteCase{"RadiusDualBand", 1, stRADIUS, wmABG, {kNet, kSec, kDot, kBand, kSum}},
        RouteCase{"Wpa2SingleBand", 1, stWPA2, wmBG, {kNet, kSec, kDot, kSum}},
        RouteCase{"AdHocOpenDualBand", 0, stNone, wmABG, {kNet, kMode, kSec, kSum}},
        RouteCase{"AdHocWepDualBand", 0, stWEP, wmABG, {kNet, kMode, kSec, kWEP, kSum}}),
    [](const ::testing::TestParamInfo<RouteCase>& info) { return std::string(info.param.name); });

TEST_F(WizardHostTest, FromTheSurveyStartsAtTheSecurityPageAndNeverAtTheBandPage) {
    Engine().SupportMode = wmABG;
    // An open network needs no credentials and starts at the summary, and so does the value 5, for
    // which no credentials page is chosen. The adapter is dual band, so a walk from the profile
    // list would pass the band page in each of these cases.
    const std::pair<int, std::string> firsts[] = {
        {stWEP, kWEP},    {stWPAPSK, kPSK}, {stWPA2PSK, kPSK}, {stWPA, kDot},
        {stRADIUS, kDot}, {stWPA2, kDot},   {stNone, kSum},    {5, kSum}};
    for (const auto& [encryption, first] : firsts) {
        SCOPED_TRACE(encryption);
        Profile(1, encryption, wmABG);
        ASSERT_TRUE(host->EnterPage(nullptr, pgSiteSurvey, pfFromSurvey));
        EXPECT_EQ(Current(), first);
        FillCredentials();
        host->BtnNext->Click();
        // When the summary is already the first page, Next has nowhere to go and the result is not
        // compared.
        if (first != kSum) {
            EXPECT_EQ(Current(), kSum);
        }
    }
}

TEST_F(WizardHostTest, SaveFromTheSurveyConnectsWithoutStoring) {
    Profile(1, stWEP, wmBG);
    SetTextField(GlobalVar.EditProf.ProfileName, "(EditingProfile)"); // as the survey names it
    host->EnterPage(nullptr, pgSiteSurvey, pfFromSurvey);
    host->BtnNext->Click();
    host->FrameConfirm1->BtnSave->Click();
    WLProfile pending{};
    // The profile is waiting to be applied, which is how the wizard asks the engine to connect.
    EXPECT_TRUE(Engine().PendingPoint.CopyOut(&pending));
    const auto notices = TakeNotices();
    // The only notice asks for the link page. A stored save sends its own notice ahead of that
    // one.
    ASSERT_EQ(notices.size(), 1u); // no code 5
    EXPECT_EQ(notices[0].code, ncShowPage);
    EXPECT_EQ(notices[0].param, pgLinkInfo);
}

TEST_F(WizardHostTest, BackOnTheFirstPageAndExitReturnToWhereTheWizardCameFrom) {
    Profile(1, stWEP, wmBG);
    host->EnterPage(nullptr, pgSiteSurvey, pfFromSurvey);
    // This button belongs to the WEP page, not to the host, and it ends the wizard because that
    // page was the first one shown.
    host->FrameWEP1->BtnBack->Click();
    auto notices = TakeNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].param, pgSiteSurvey);
    // Entering from the profile list replaces the survey as the place to return to, which the Exit
    // below relies on.
    host->EnterPage(nullptr, pgProfile, 0);
    FillCredentials();
    host->BtnNext->Click();
    host->FrameSecurity1->BtnExit->Click();
    notices = TakeNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].code, ncShowPage);
    EXPECT_EQ(notices[0].param, pgProfile);
}

// The same wizard is taken forward, back and forward again with the network type changed in
// between. The second Next leads to the mode page, so the route is worked out at each step and not
// fixed on entry.
TEST_F(WizardHostTest, NextFollowsTheNetworkTypeNowInTheProfile) {
    Profile(1, stNone, wmBG);
    host->EnterPage(nullptr, pgProfile, 0);
    FillCredentials();
    host->BtnNext->Click();
    EXPECT_EQ(Current(), kSec);
    host->BtnBack->Click();
    host->FrameNetType1->LbAdHocClick(host->FrameNetType1->LbAdHoc);
    host->BtnNext->Click();
    EXPECT_EQ(Current(), kMode);
}

TEST_F(WizardHostTest, ASavedProfileLeadsToTheFinalPageAndActivateNowAppliesIt) {
    Profile(1, stNone, wmBG);
    // Accepts the save only with the flag the wizard was entered with, so reaching the final page
    // proves that the flag was passed on.
    mainForm->onSave = [](int flags) { return flags == pfEdit ? 1 : 0; };
    host->EnterPage(nullptr, pgProfile, pfEdit);
    Forward();
    host->FrameConfirm1->BtnSave->Click();
    EXPECT_EQ(Current(), "FrameActive1");
    EXPECT_TRUE(boxes.empty());
    host->FrameActive1->BtnActNow->Click();
    EXPECT_TRUE(Engine().PendingPoint.CopyOut(nullptr));
    const auto notices = TakeNotices();
    // The save comes first and the change to the link page second. Activating adds no second save.
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0].code, ncSaveProfile);
    EXPECT_EQ(notices[1].param, pgLinkInfo);
}

TEST_F(WizardHostTest, ARefusedSaveKeepsTheSummaryAndSaysSo) {
    Profile(1, stNone, wmBG);
    mainForm->onSave = [](int) { return 0; };
    host->EnterPage(nullptr, pgProfile, 0);
    Forward();
    host->FrameConfirm1->BtnSave->Click();
    EXPECT_EQ(Current(), kSum);
    ASSERT_EQ(boxes.size(), 1u);
    // The main form answers 0 and gives no reason, so the message is this one sentence with
    // nothing after it.
    EXPECT_EQ(boxes[0].shown, "The profile could not be saved.");
    EXPECT_FALSE(Engine().PendingPoint.CopyOut(nullptr));
}

TEST_F(WizardHostTest, DetachHidesEveryPage) {
    Profile(1, stNone, wmBG);
    host->EnterPage(nullptr, pgProfile, 0);
    host->AttachAdapter(nullptr, akDetach, pkStation);
    EXPECT_EQ(host->CurrentPage, nullptr);
    EXPECT_EQ(host->Adapter, nullptr);
    // Goes through all the host's pages, since the current page is already null and cannot say
    // which one was in view.
    for (int i = 0; i < TFrameProfSet::PageCount; ++i)
        EXPECT_FALSE(host->Page(i)->Visible());
}

} // namespace
} // namespace page_test
