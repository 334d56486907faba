// The profile list page: Add's proposed name, Delete, the active profile's
// row, the automatic connection and the store behind code 5.

#include "PageTestSupport.h"
#include "core/WLRecords.h"
#include "ui/PageKit.h"
#include "ui/pages/UFrameProfile.h"

#include <cstring>

namespace page_test {
namespace {

// The fixture builds the page by hand instead of through MakePage, so each test decides when an
// engine is attached and which profiles are stored by then. The helpers read results back from
// outside the page: list rows and selection from the list view, the profile waiting to be applied
// from the engine, and the in-use mark from the colour the draw handler leaves on the canvas.
class ProfilePageTest : public PageFixture {
protected:
    // No engine is attached here; the test that enters from the survey relies on this to see the
    // page refuse without one.
    void SetUp() override {
        page = new TFrameProfile(mainForm);
        page->SetName("FrameProfile1");
        page->SetParent(mainForm);
        page->InitPage();
        page->Show();
    }
    // Runs before the fixture is destroyed, so the page shuts down while the main form and the
    // engine still exist.
    void TearDown() override { page->DonePage(); }
    // An engine over stored profiles of these names, attached.
    void Attach(std::initializer_list<const char*> names) {
        // The store is filled before the first Engine() call makes the engine, so the names are
        // there whenever it reads them.
        for (const char* name : names)
            engine_test::Fake().Add(name, pkStation);
        Engine();
        page->AttachAdapter(&Engine(), akAttach, pkStation);
    }
    std::vector<std::string> Rows() const {
        std::vector<std::string> names;
        for (int i = 0; i < page->LvProf->Items()->Count(); ++i)
            names.push_back(page->LvProf->Items()->Item(i)->SubItems()->Strings(0).str());
        return names;
    }
    std::string SelectedName() const {
        TListItem* item = page->LvProf->Selected();
        return item ? item->SubItems()->Strings(0).str() : "<none>";
    }
    void Select(int row) { page->LvProf->SetSelected(page->LvProf->Items()->Item(row)); }
    std::string PendingName() {
        WLProfile pending{};
        return Engine().PendingPoint.CopyOut(&pending) ? pending.ProfileName : "<none>";
    }
    bool Marked(int row) {
        // Starting from white keeps a colour left by an earlier row from passing as the mark.
        page->LvProf->Canvas()->Brush()->SetColor(clWhite);
        bool draw = false;
        page->LvProfCustomDrawItem(page->LvProf, page->LvProf->Items()->Item(row), 0, draw);
        return page->LvProf->Canvas()->Brush()->Color() == kInUseRowColor;
    }

    TFrameProfile* page = nullptr;
};

// The order ignores letter case: by character codes "Mid" and "Zeta" would both come before
// "alpha".
TEST_F(ProfilePageTest, ListsTheStoredProfilesSortedWithTheFirstSelected) {
    Attach({"Zeta", "alpha", "Mid"});
    EXPECT_EQ(Rows(), (std::vector<std::string>{"alpha", "Mid", "Zeta"}));
    EXPECT_EQ(SelectedName(), "alpha");
    EXPECT_TRUE(page->BtnAdd->Enabled());
    EXPECT_TRUE(page->BtnEdit->Enabled());
    EXPECT_EQ(page->LblNetType->Caption(), GlobalVar.CommonStr[ctAdHoc]);
}

// Numbering ignores letter case too: "Default" is taken and "default_1" blocks Default_1, so the
// first free name is Default_2.
TEST_F(ProfilePageTest, AddProposesTheFirstFreeNumberedNameAndOpensTheWizard) {
    Attach({"Default", "default_1"});
    page->BtnAdd->Click();
    EXPECT_STREQ(GlobalVar.EditProf.ProfileName, "Default_2");
    EXPECT_STREQ(GlobalVar.EditProf.NI.sz_CurProfile, "Default_2");
    EXPECT_TRUE(page->FrameProfSet1->Visible());
    EXPECT_FALSE(page->PlProfile->Visible());
    EXPECT_EQ(page->FrameProfSet1->CurrentPage, page->FrameProfSet1->FrameNetType1);
    EXPECT_EQ(page->FrameProfSet1->FrameNetType1->EntryName, "Default_2");
    // Exit: the main window shows the list again, as it was.
    page->FrameProfSet1->BtnExit->Click();
    const auto notices = TakeNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].param, pgProfile);
    // The recording form only notes the notice, so the test enters the page itself, as the main
    // window would.
    EXPECT_TRUE(page->EnterPage(nullptr, pdSwitch, 0));
    EXPECT_FALSE(page->FrameProfSet1->Visible());
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Default", "default_1"}));
    EXPECT_EQ(StoredStations(), (std::vector<std::string>{"Default", "default_1"}));
}

// Selection stays at the same index where it can. Deleting row 1 of a, b, c moves c into row 1;
// deleting c leaves row 1 past the end, so row 0 is taken; deleting a leaves nothing to select or
// edit.
TEST_F(ProfilePageTest, DeleteAsksAndSelectsTheRowThatTakesItsPlace) {
    Attach({"a", "b", "c"});
    Select(1);
    boxAnswer = IDCANCEL;
    page->BtnDelete->Click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].shown, "Really remove 'b'?");
    EXPECT_EQ(Rows().size(), 3u);
    boxAnswer = IDOK;
    page->BtnDelete->Click();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(SelectedName(), "c");
    page->BtnDelete->Click(); // the last row: the new last row is selected
    EXPECT_EQ(SelectedName(), "a");
    page->BtnDelete->Click();
    EXPECT_TRUE(Rows().empty());
    EXPECT_TRUE(page->LblNetType->Caption().IsEmpty());
    EXPECT_FALSE(page->BtnEdit->Enabled());
}

TEST_F(ProfilePageTest, TheActiveRowFollowsTheProfileBeingApplied) {
    Attach({"a", "b"});
    // The active point takes ownership of what it is given, so it gets a copy and the profile
    // behind the row stays where it is.
    Engine().ActivePoint.Exchange(
        std::make_unique<WLProfile>(*page->ProfileOf(page->LvProf->Items()->Item(1))));
    // Changing the engine's active profile does not mark the row by itself; the page picks it up
    // on the ncApplyStart notice.
    EXPECT_FALSE(Marked(1));
    page->AdapterNotify(&Engine(), ncApplyStart, pkStation);
    EXPECT_FALSE(Marked(0));
    EXPECT_TRUE(Marked(1));
}

// "BETA" shows the exact match: it differs from "beta" in case only, counts as not found, and the
// first row, "alpha", is applied instead.
TEST_F(ProfilePageTest, InitConnectTakesTheLastProfileByExactNameElseTheFirstRow) {
    // With a store that was not read whole, "gone" may be the user's profile
    // that did not read this time: no other network is joined in its place.
    // A last profile that was read, or none, is applied as usual.
    struct Case {
        const char* last;
        bool storeReadWhole;
        const char* connected;
    } cases[] = {{"beta", true, "beta"},    {"BETA", true, "alpha"}, {"gone", true, "alpha"},
                 {"gone", false, "<none>"}, {"beta", false, "beta"}, {"", false, "alpha"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.last) + (c.storeReadWhole ? "" : ", store not read whole"));
        // Set before Attach makes the engine, so it is in force from the engine's first read of
        // the store.
        engine_test::Fake().incompleteEnd = !c.storeReadWhole;
        Attach({"alpha", "beta"});
        Engine().WriteSet(AnsiString("LastProf"), AnsiString(c.last));
        page->InitConnect();
        EXPECT_EQ(PendingName(), c.connected);
        // The page lets go of the engine before it is destroyed, and the store is emptied because
        // the next Attach adds the same two names again.
        page->AttachAdapter(nullptr, akDetach, pkStation);
        DropEngine();
        engine_test::Fake().profiles.clear();
    }
}

// A new profile goes to row 0 without sorting, so "z" stands before "a". That moves "b" to row 2,
// which is the row edited next.
TEST_F(ProfilePageTest, ANewProfileIsStoredAndShownFirstAnEditedOneKeepsItsRow) {
    Attach({"a", "b"});
    GlobalVar.EditProf = engine_test::Profile("z");
    EXPECT_TRUE(page->SaveProfile(0));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"z", "a", "b"}));
    EXPECT_EQ(SelectedName(), "z");
    GlobalVar.EditProf = *page->ProfileOf(page->LvProf->Items()->Item(2));
    std::strcpy(GlobalVar.EditProf.Ssid1, "changed");
    EXPECT_TRUE(page->SaveProfile(pfEdit));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"z", "a", "b"}));
    EXPECT_EQ(page->LvProf->Items()->Item(2)->SubItems()->Strings(1), "changed");
    EXPECT_EQ(SelectedName(), "b");
}

// The edit replaces the stored profile and takes over the new spelling; a case-sensitive search
// would miss "Home".
TEST_F(ProfilePageTest, AnEditFindsItsRowIgnoringLetterCase) {
    Attach({"Home"});
    GlobalVar.EditProf = engine_test::Profile("HOME");
    EXPECT_TRUE(page->SaveProfile(pfEdit));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"HOME"}));
    EXPECT_EQ(StoredStations(), (std::vector<std::string>{"HOME"}));
}

// The name being saved must match a row. "elsewhere" matches none, so the save fails instead of
// falling back on the "first" that the wizard opened.
TEST_F(ProfilePageTest, ASaveFromOutsideTheWizardNeverTakesTheWizardsProfile) {
    Attach({"first", "second"});
    Select(0);
    page->BtnEditClick(nullptr); // the wizard remembers "first"
    GlobalVar.EditProf = engine_test::Profile("elsewhere");
    EXPECT_FALSE(page->SaveProfile(pfEdit));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(StoredStations(), (std::vector<std::string>{"first", "second"}));
}

// Both ways of saving are tried, as a new profile and as an edit; a failed store must not leave a
// row for "new" in the list.
TEST_F(ProfilePageTest, AStoreThatFailsIsReportedAndChangesNothing) {
    Attach({"a"});
    engine_test::Fake().failStore = true;
    GlobalVar.EditProf = engine_test::Profile("new");
    EXPECT_FALSE(page->SaveProfile(0));
    GlobalVar.EditProf = engine_test::Profile("a");
    EXPECT_FALSE(page->SaveProfile(pfEdit));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"a"}));
}

TEST_F(ProfilePageTest, EnteringFromTheSurveyNeedsAnEngine) {
    GlobalVar.EditProf.EncryptionMethod = stWEP;
    EXPECT_FALSE(page->EnterPage(nullptr, pdSwitch, pfFromSurvey));
    Attach({});
    GlobalVar.EditProf.EncryptionMethod = stWEP;
    // The wizard takes its start page from the type in EditProf: with WEP it opens directly on the
    // WEP page, and it notes the survey as the page to return to.
    EXPECT_TRUE(page->EnterPage(nullptr, pdSwitch, pfFromSurvey));
    EXPECT_EQ(page->FrameProfSet1->CurrentPage, page->FrameProfSet1->FrameWEP1);
    EXPECT_EQ(page->FrameProfSet1->ReturnPage, pgSiteSurvey);
    // Hand-over closes the wizard and empties the list.
    page->AdapterNotify(&Engine(), ncZeroCfg, 1);
    EXPECT_FALSE(page->FrameProfSet1->Visible());
    EXPECT_TRUE(page->PlProfile->Visible());
}

} // namespace
} // namespace page_test
