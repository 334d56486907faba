// The wizard's band page, summary page and, with the profile list page, a
// save that the store refuses.

#include "PageTestSupport.h"
#include "core/WLRecords.h"
#include "ui/pages/UFrameProfile.h"
#include "ui/wizard/UFrameConfirm.h"
#include "ui/wizard/UFrameWireless.h"

namespace page_test {
namespace {

// Checks the last steps of the wizard, from choosing bands to saving the profile. The band and
// summary pages are tried alone: GlobalVar.EditProf is filled, the page is entered, and its
// controls or the changed profile are compared. The save tests run the whole wizard inside the
// profile list page, with a fake store behind the engine that can be told to refuse. There a save
// goes from the summary's button through the main form's onSave to the list page, and the result
// is read from the message boxes, the list rows and the store.
class BandPageTest : public PageFixture {
protected:
    void SetUp() override {
        page = new TFrameWireless(mainForm);
        page->SetName("FrameWireless1");
        page->SetParent(mainForm);
        page->InitPage();
        Engine();
        page->AttachAdapter(&Engine(), akAttach, pkStation);
    }
    // The adapter's mode and the profile are both set before the page is entered, as the page
    // takes its check boxes from the first and its ticks from the second. It can be called again
    // in one test to start over with other modes.
    void Enter(int supportMode, int abgMode) {
        Engine().SupportMode = supportMode;
        GlobalVar.EditProf = WLProfile{};
        GlobalVar.EditProf.NetworkMode = Ndis802_11Infrastructure;
        GlobalVar.EditProf.ABGMode = abgMode;
        GlobalVar.EditProf.AdHocBand = Ndis802_11DS;
        page->EnterPage(nullptr, pdForward, 0);
    }
    TFrameWireless* page = nullptr;
};

// Both bands start ticked, and one is then cleared. Leaving turns the remaining tick into one mode
// number in the profile, 31 here, and not into the tag of the box.
TEST_F(BandPageTest, TicksTheProfilesBandsAndStoresTheChoiceAsAMode) {
    Enter(wmABGTurbo, wmABGTurbo);
    EXPECT_TRUE(page->ChkBand1->Checked());
    EXPECT_TRUE(page->ChkBand2->Checked());
    EXPECT_FALSE(page->ChkBand3->Visible());
    EXPECT_EQ(page->LbBand1->Caption(), "2.4 GHz");
    page->ChkBand2->SetChecked(false);
    EXPECT_TRUE(page->LeavePage(nullptr, pdForward, 0));
    EXPECT_EQ(GlobalVar.EditProf.ABGMode, 31);
}

TEST_F(BandPageTest, TagsFollowTheAdaptersBands) {
    Enter(wmABG, wmABG);
    // A tag is a set of bits. The first box carries 0x4 and 0x1 together, so one tick covers both,
    // and the second carries 0x2. That is why a profile of mode 2 ticks the second box alone.
    EXPECT_EQ(page->ChkBand1->Tag(), 0x5);
    EXPECT_EQ(page->ChkBand2->Tag(), 0x2);
    EXPECT_TRUE(page->LeavePage(nullptr, pdForward, 0));
    EXPECT_EQ(GlobalVar.EditProf.ABGMode, wmABG);
    Enter(wmABG, 2); // 802.11a only
    EXPECT_FALSE(page->ChkBand1->Checked());
    EXPECT_TRUE(page->ChkBand2->Checked());
}

TEST_F(BandPageTest, NoBandTickedIsRefusedWithItsMessage) {
    Enter(wmABG, wmABG);
    page->ChkBand1->SetChecked(false);
    page->ChkBand2->SetChecked(false);
    EXPECT_FALSE(page->LeavePage(nullptr, pdForward, 0));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].shown, "No band was selected!\nAt least one band must be selected.");
    // The refusal comes before anything is written, so the profile keeps the mode it was entered
    // with.
    EXPECT_EQ(GlobalVar.EditProf.ABGMode, wmABG);
    EXPECT_TRUE(page->LeavePage(nullptr, pdBack, 0)); // going back checks nothing
}

TEST_F(BandPageTest, TheAdHocBandMovesToABandUsableWithTheNewMode) {
    Enter(wmABG, wmABG);
    // Replaces the band that Enter put in, after the page was entered: the page looks at this
    // field when it is left.
    GlobalVar.EditProf.AdHocBand = Ndis802_11OFDM24;
    page->ChkBand1->SetChecked(false); // 5 GHz only: 802.11g is not usable
    EXPECT_TRUE(page->LeavePage(nullptr, pdForward, 0));
    EXPECT_EQ(GlobalVar.EditProf.AdHocBand, Ndis802_11OFDM5);
    // The channel moves along with the band, to the adapter's default for 5 GHz. This happens
    // although Enter set up an infrastructure network.
    EXPECT_EQ(GlobalVar.EditProf.Channel, Engine().DefChA);
}

// Makes no engine and attaches no adapter, so the summary has to be drawn from the profile and the
// global texts alone.
class SummaryPageTest : public PageFixture {};

// Enters the same page three times with one field changed in between. Channel 6 is shown as
// automatic in an infrastructure network and as "6" in an ad hoc one, and channel 0 is shown as
// automatic there too.
TEST_F(SummaryPageTest, ShowsTheEditingProfile) {
    auto* page = new TFrameConfirm(mainForm);
    page->SetParent(mainForm);
    page->InitPage();
    GlobalVar.EditProf = engine_test::Profile("home");
    GlobalVar.EditProf.NetworkMode = Ndis802_11Infrastructure;
    GlobalVar.EditProf.Channel = 6;
    GlobalVar.EditProf.EncryptionMethod = stWEP;
    page->EnterPage(nullptr, pdForward, 0);
    EXPECT_EQ(page->LblSSID->Caption(), "home");
    EXPECT_EQ(page->LblChannel->Caption(), GlobalVar.CommonStr[ctAuto]);
    EXPECT_EQ(page->LblSecurity->Caption(), GlobalVar.EncryptText(stWEP));
    GlobalVar.EditProf.NetworkMode = Ndis802_11IBSS;
    page->EnterPage(nullptr, pdForward, 0);
    EXPECT_EQ(page->LblChannel->Caption(), "6");
    EXPECT_EQ(page->LblWlMode->Caption(), GlobalVar.CommonStr[ctAuto]); // no engine
    GlobalVar.EditProf.Channel = 0;
    page->EnterPage(nullptr, pdForward, 0);
    EXPECT_EQ(page->LblChannel->Caption(), GlobalVar.CommonStr[ctAuto]);
}

// The wizard inside the profile list page, with the main form handing code 5
// to the page as the main window does.
class WizardSaveTest : public PageFixture {
protected:
    void SetUp() override {
        page = new TFrameProfile(mainForm);
        page->SetParent(mainForm);
        page->InitPage();
        // Stored before the engine is made and attached, so the list starts with exactly one row,
        // which the tests count on.
        engine_test::Fake().Add("home", pkStation);
        Engine();
        Engine().SupportMode = wmBG;
        page->AttachAdapter(&Engine(), akAttach, pkStation);
        // Passes the page's answer on to the wizard as a number: 1 for saved, 0 for refused.
        mainForm->onSave = [this](int flags) { return page->SaveProfile(flags) ? 1 : 0; };
    }
    void ToSummary() {
        TFrameProfSet* host = page->FrameProfSet1;
        // Bounded: a page that refuses Next would otherwise hold the loop.
        for (int i = 0; i < 10 && host->CurrentPage != host->FrameConfirm1; ++i)
            host->BtnNext->Click();
        // A fatal failure here leaves only this helper. The calling test goes on and fails again
        // at its own checks.
        ASSERT_EQ(host->CurrentPage, host->FrameConfirm1);
    }
    TFrameProfile* page = nullptr;
};

TEST_F(WizardSaveTest, ARefusedStoreKeepsTheSummaryAndNamesTheReason) {
    page->BtnAdd->Click();
    ToSummary();
    // Switched on only once the summary is reached, so that the save is the one step that meets
    // the failing store.
    engine_test::Fake().failStore = true;
    page->FrameProfSet1->FrameConfirm1->BtnSave->Click();
    EXPECT_EQ(page->FrameProfSet1->CurrentPage, page->FrameProfSet1->FrameConfirm1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].shown,
              "The profile could not be saved.\nThe profile store did not take the profile.");
    // CopyOut with null only asks whether a profile is waiting to be applied. A failed save must
    // leave none.
    EXPECT_FALSE(Engine().PendingPoint.CopyOut(nullptr));
    EXPECT_EQ(page->LvProf->Items()->Count(), 1);
}

// The name is what changes, so the new name cannot lead back to the old row. One row and one
// stored profile at the end show that "home" was replaced and not joined by a second entry.
TEST_F(WizardSaveTest, AnEditRenamedInTheWizardUpdatesTheRowItWasOpenedFrom) {
    page->LvProf->SetSelected(page->LvProf->Items()->Item(0));
    page->BtnEdit->Click();
    page->FrameProfSet1->FrameNetType1->EdtName->SetText("renamed");
    ToSummary();
    page->FrameProfSet1->FrameConfirm1->BtnSave->Click();
    EXPECT_EQ(page->FrameProfSet1->CurrentPage, page->FrameProfSet1->FrameActive1);
    EXPECT_EQ(page->LvProf->Items()->Count(), 1);
    EXPECT_EQ(page->LvProf->Items()->Item(0)->SubItems()->Strings(0), "renamed");
    EXPECT_EQ(StoredStations(), (std::vector<std::string>{"renamed"}));
}

// While the store cannot be read completely ("Stored 0002" is stored but
// did not read, and the library stores no new profile, as its place after
// the others is unknown), each refusal says why, which folder, and what the
// user can do; nothing is stored or lost.
TEST_F(WizardSaveTest, AStoreNotReadCompletelyIsExplained) {
    // The page lets go of the engine before it is dropped. A new engine is needed because the
    // first one read the store before the unreadable profile was added.
    page->AttachAdapter(nullptr, akDetach, pkStation);
    DropEngine();
    engine_test::Fake().Add("Stored 0002", pkStation);
    engine_test::Fake().unlisted = {"Stored 0002"};
    // The settings list both names, so the new engine can know of "Stored 0002" although reading
    // the store does not bring it up.
    Settings("[PCI\\VEN_1814&DEV_0201-9999]\nProfCount=2\nProf0=home\nProf1=Stored 0002\n");
    // Set again because SetUp gave the mode to the engine that was dropped.
    Engine().SupportMode = wmBG;
    page->AttachAdapter(&Engine(), akAttach, pkStation);
    engine_test::Fake().failStore = true;
    const std::string store =
        "Some stored profiles could not be read: the wireless library's profile folder\n"
        "for the profile root 'Quillon' could not be read completely. They are kept,\n"
        "but no new or renamed profile can be stored until they can be read.\n"
        "Restore read access to that folder, then restart the utility.";
    TFrameProfSet* host = page->FrameProfSet1;

    page->BtnAdd->Click();
    // Differs from the stored name only in case and is still refused, before the wizard leaves its
    // first page. The message repeats the spelling typed here.
    host->FrameNetType1->EdtName->SetText("stored 0002");
    host->BtnNext->Click();
    EXPECT_EQ(host->CurrentPage, host->FrameNetType1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].shown,
              "'stored 0002' is the name of a stored profile that could not be read.\n"
              "Please enter another name.\n" +
                  store);

    struct Save {
        const char* what;
        bool edit;
    } saves[] = {{"a new profile", false}, {"a renamed one", true}};
    for (const Save& save : saves) {
        SCOPED_TRACE(save.what);
        boxes.clear();
        // Goes back to the list between rounds, as a refused attempt leaves the wizard open on one
        // of its pages.
        page->EnterPage(nullptr, pdSwitch, 0);
        if (save.edit) {
            page->LvProf->SetSelected(page->LvProf->Items()->Item(0));
            page->BtnEdit->Click();
        } else {
            page->BtnAdd->Click();
        }
        // No stored profile has this name, so the name page accepts it and the refusal comes from
        // the save itself.
        host->FrameNetType1->EdtName->SetText("Fresh");
        ToSummary();
        host->FrameConfirm1->BtnSave->Click();
        EXPECT_EQ(host->CurrentPage, host->FrameConfirm1);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].shown, "The profile could not be saved.\n" + store);
    }
    // The unread profile is still in the store, while the list below shows only the one that could
    // be read.
    EXPECT_EQ(StoredStations(), (std::vector<std::string>{"home", "Stored 0002"}));
    EXPECT_EQ(page->LvProf->Items()->Count(), 1);
}

} // namespace
} // namespace page_test
