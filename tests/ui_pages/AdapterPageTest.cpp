// The adapter page: rate lists from the settings, selections from the
// active profile, the standard in use, Save, and the states without adapter
// and while the system's wireless service manages it.
#include "PageTestSupport.h"
#include "core/UNICAdapter.h"
#include "ui/pages/UFrameAdapter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

// Drives the adapter page against a real engine whose settings, status and active profile the test
// supplies. SetUp writes the rate lists and the supported mode, then makes the page with no
// adapter attached. A test then calls Attach(), puts a profile into ActivePoint with Active(), and
// either enters the page or sends a status with Report(). Results are read from the combo boxes
// and CurNetType, and for Save from the main form's notices, GlobalVar.EditProf and the engine's
// PendingPoint. The selections come from the profile on entering or on a new standard, not on
// attaching, so the order of these calls matters.
class AdapterPage : public page_test::PageFixture {
protected:
    void SetUp() override {
        // Rates count half megabits: 108 is 54 Mbps and 11 is 5.5 Mbps. The first list falls and
        // the second rises, so the tests can see that the page reverses both instead of sorting
        // them.
        DeviceSettings("TxRateG=108,96,72\nTxRateB=2,4,11,22\n");
        // Has to be set before Attach(): with wmBG the page starts at network type 3 and takes its
        // list from TxRateG.
        Engine().SupportMode = wmBG;
        page = MakePage<TFrameAdapter>(pkStation, false);
    }
    // The keys go straight behind the section header, so several keys need a newline between them.
    void DeviceSettings(const std::string& keys) {
        std::string text = "[";
        text += DeviceSection();
        text += "]\n";
        Settings(text + keys);
    }
    void Attach() { page->AttachAdapter(&Engine(), akAttach, pkStation); }
    // The notice carries no status of its own, so the status is put in place before it is sent.
    void Report(std::int32_t networkType, bool connected = true) {
        WLStatus s{};
        s.MediaState = connected ? NdisMediaStateConnected : NdisMediaStateDisconnected;
        s.NetworkTypeInUse = networkType;
        Status(s);
        page->AdapterNotify(&Engine(), ncStatus, 0);
    }
    // Starts from the engine's default profile, so members not given here keep usable values.
    // ActivePoint gets its own heap copy; changing the returned profile does not change the active
    // one. The name must fit ProfileName, as strcpy does not check.
    WLProfile Active(const char* name, int rate, int preamble = ptShort, int power = 1) {
        WLProfile p = Engine().DefProf;
        std::strcpy(p.ProfileName, name);
        p.TxRate = rate;
        p.PreambleMode = preamble;
        p.PowerMode = power;
        Engine().ActivePoint.Exchange(std::make_unique<WLProfile>(p));
        return p;
    }
    static std::vector<std::string> Items(TComboBox* combo) {
        std::vector<std::string> items;
        for (int i = 0; i < combo->Items()->Count(); ++i)
            items.push_back(combo->Items()->Strings(i).str());
        return items;
    }
    static std::string Selected(TComboBox* combo) {
        return combo->ItemIndex() < 0 ? "<none>"
                                      : combo->Items()->Strings(combo->ItemIndex()).str();
    }
    // False means that no profile was handed over to be applied, which is how the tests show that
    // Save did nothing.
    bool Pending(WLProfile* out) { return Engine().PendingPoint.CopyOut(out); }

    TFrameAdapter* page = nullptr;
};

TEST_F(AdapterPage, WithoutAdapterEverythingIsDisabled) {
    EXPECT_FALSE(page->CmbTxRate->Enabled());
    EXPECT_FALSE(page->CmbPower->Enabled());
    EXPECT_FALSE(page->BtnSave->Enabled());
    EXPECT_EQ(page->CmbTxRate->Items()->Count(), 0);
    EXPECT_EQ(Items(page->CmbPreamble),
              (std::vector<std::string>{"Auto", "Long Preamble", "Short Preamble"}));
    // 5 is the value without a working adapter; the page returns to it when the system service
    // takes over.
    EXPECT_EQ(page->CurNetType, 5);
}

TEST_F(AdapterPage, RateListOfTheHighestStandardReversedAfterAuto) {
    Attach();
    EXPECT_TRUE(page->BtnSave->Enabled());
    EXPECT_EQ(page->CurNetType, 3);
    // 108, 96, 72 turned round and halved gives 36, 48, 54.
    EXPECT_EQ(Items(page->CmbTxRate),
              (std::vector<std::string>{"Auto", "36 Mbps", "48 Mbps", "54 Mbps"}));
    EXPECT_EQ(Selected(page->CmbTxRate), "<none>") << "attaching selects nothing";
    // Type 1 switches to TxRateB: 2, 4, 11, 22 becomes 11, 5.5, 2 and 1 Mbps.
    page->InitTxRate(1);
    EXPECT_EQ(Items(page->CmbTxRate),
              (std::vector<std::string>{"Auto", "11 Mbps", "5.5 Mbps", "2 Mbps", "1 Mbps"}));
}

TEST_F(AdapterPage, RateListStopsAtTheFirstRateBelowOneAndTakes256AtMost) {
    // The x is passed over without ending the list, while the 0 ends it, so 11 is not taken. What
    // remains is 2 and 4, shown as 2 Mbps and 1 Mbps.
    DeviceSettings("TxRateG=2,x,4,0,11\nTxRateA=" + [] {
        std::string list;
        for (int i = 1; i <= 300; ++i)
            list += std::to_string(i) + ",";
        return list;
    }());
    Attach();
    EXPECT_EQ(Items(page->CmbTxRate), (std::vector<std::string>{"Auto", "2 Mbps", "1 Mbps"}));
    page->InitTxRate(2);
    // "Auto" and 256 rates. The first rate after "Auto" is 256 / 2 = 128 Mbps, so the entries from
    // 257 to 300 were dropped from the end of the list.
    EXPECT_EQ(page->CmbTxRate->Items()->Count(), 257);
    EXPECT_EQ(page->CmbTxRate->Items()->Strings(1), "128 Mbps");
}

// The three numbers go into the active profile; the three texts are what the boxes must then show.
struct SelectCase {
    int rate, preamble, power;
    const char *rateText, *preambleText, *powerText, *name;
};

// Names the case in test listings and failures.
void PrintTo(const SelectCase& c, std::ostream* os) {
    *os << c.name;
}

class AdapterSelect : public AdapterPage, public testing::WithParamInterface<SelectCase> {};

TEST_P(AdapterSelect, EnteringSelectsWhatTheActiveProfileHolds) {
    const SelectCase& c = GetParam();
    Attach();
    Active("Home", c.rate, c.preamble, c.power);
    page->EnterPage(nullptr, pdSwitch, 0);
    EXPECT_EQ(Selected(page->CmbTxRate), c.rateText);
    EXPECT_EQ(Selected(page->CmbPreamble), c.preambleText);
    EXPECT_EQ(Selected(page->CmbPower), c.powerText);
}

// 96 is in TxRateG and shows as 48 Mbps. 15 stands for automatic. 22 is a valid rate but not in
// the list of the standard in use, so it falls back to "Auto"; preamble 7 and power 9 fall back to
// the first entry of their boxes.
INSTANTIATE_TEST_SUITE_P(
    Profiles, AdapterSelect,
    testing::Values(SelectCase{96, ptShort, 1, "48 Mbps", "Short Preamble", "Max. Power Saving",
                               "Listed"},
                    SelectCase{15, ptLong, 2, "Auto", "Long Preamble", "Fast Power Saving", "Auto"},
                    SelectCase{22, 7, 9, "Auto", "Auto", "No Power Saving", "OutOfRange"}),
    [](const testing::TestParamInfo<SelectCase>& info) { return info.param.name; });

TEST_F(AdapterPage, StandardInUseRefillsTheListOnce) {
    Attach();
    Active("Home", 22);
    // Type 1 differs from the 3 set on attaching, so the list is refilled from TxRateB, and 22,
    // which TxRateG lacks, can now be selected.
    Report(1);
    EXPECT_EQ(page->CurNetType, 1);
    EXPECT_EQ(Selected(page->CmbTxRate), "11 Mbps");
    page->CmbTxRate->SetItemIndex(2); // the user picks 5.5 Mbps
    // The same type again must not refill: that would bring back the profile's 11 Mbps over the
    // user's pick.
    Report(1);
    Report(3, false); // no link: nothing
    EXPECT_EQ(Selected(page->CmbTxRate), "5.5 Mbps");
}

TEST_F(AdapterPage, UnknownNetworkTypeDoesNotRevertTheUsersPick) {
    Attach();
    Active("Home", 96);
    Report(3);
    Report(7); // taken up once: the list stays, the selections reload
    EXPECT_EQ(page->CurNetType, 3);
    EXPECT_EQ(Selected(page->CmbTxRate), "48 Mbps");
    page->CmbTxRate->SetItemIndex(3);
    page->CmbPower->SetItemIndex(1);
    // 7 is remembered as rejected, so repeating it reloads nothing and both picks stay.
    Report(7);
    Report(7);
    EXPECT_EQ(Selected(page->CmbTxRate), "54 Mbps");
    EXPECT_EQ(Selected(page->CmbPower), "Fast Power Saving");
    // Another standard, then the unknown one again: each change once more.
    Report(1);
    EXPECT_EQ(page->CurNetType, 1);
    // The known type in between makes 7 count as a change again.
    Report(7);
    EXPECT_EQ(page->RejectedNetType, 7);
}

TEST_F(AdapterPage, SaveBeforeAnyApplyStoresAndAppliesNothing) {
    Attach();
    // No profile is active yet, so there is nothing the selections could be written into.
    page->BtnSave->Click();
    WLProfile pending{};
    EXPECT_FALSE(Pending(&pending));
    EXPECT_TRUE(mainForm->Codes().empty());
}

TEST_F(AdapterPage, SaveStoresOverTheStoredProfileAndApplies) {
    DropEngine(); // the store is read when the engine starts
    Store().Add("Home", pkStation);
    // The mode set in SetUp went with the dropped engine.
    Engine().SupportMode = wmBG;
    Attach();
    Active("home", 96, ptShort, 1); // names compare without letter case
    page->EnterPage(nullptr, pdSwitch, 0);
    page->CmbTxRate->SetItemIndex(3);   // 54 Mbps
    page->CmbPreamble->SetItemIndex(1); // Long
    page->CmbPower->SetItemIndex(0);    // No Power Saving
    page->BtnSave->Click();
    ASSERT_EQ(mainForm->notices.size(), 1u);
    EXPECT_EQ(mainForm->notices[0].code, ncSaveProfile);
    EXPECT_EQ(mainForm->notices[0].param, pfEdit);
    // What the profile list page stores on code 5.
    const WLProfile& edit = GlobalVar.EditProf;
    // The name is the active profile's spelling, not the "Home" of the store.
    EXPECT_STREQ(edit.ProfileName, "home");
    EXPECT_EQ(edit.TxRate, 108);
    EXPECT_EQ(edit.PreambleMode, ptLong);
    EXPECT_EQ(edit.PowerMode, 0);
    WLProfile pending{};
    ASSERT_TRUE(Pending(&pending));
    EXPECT_STREQ(pending.ProfileName, "home");
    EXPECT_EQ(pending.TxRate, 108);
    EXPECT_EQ(pending.PreambleMode, ptLong);
}

TEST_F(AdapterPage, EditingProfileIsAppliedWithoutBeingStored) {
    Attach();
    // This name marks a profile that is not in the store: Save sends no notice to the main form
    // but still hands it to the engine.
    Active("(EditingProfile)", 96);
    page->BtnSave->Click();
    EXPECT_TRUE(mainForm->Codes().empty());
    WLProfile pending{};
    ASSERT_TRUE(Pending(&pending));
    // EnterPage was not called, so the boxes are empty and Save writes 15 over the profile's 96.
    EXPECT_EQ(pending.TxRate, 15) << "nothing selected: automatic";
    EXPECT_EQ(pending.PreambleMode, ptAuto);
}

TEST_F(AdapterPage, SystemServiceDisablesAndTakingItBackRefillsWithoutSelection) {
    Attach();
    Active("Home", 96);
    page->EnterPage(nullptr, pdSwitch, 0);
    Engine().EnableZeroCfg = true;
    page->AdapterNotify(&Engine(), ncZeroCfg, 1);
    EXPECT_FALSE(page->BtnSave->Enabled());
    EXPECT_EQ(page->CmbTxRate->Items()->Count(), 0);
    EXPECT_EQ(Selected(page->CmbPower), "<none>");
    // Type 1 would otherwise switch the list to TxRateB.
    Report(1);
    EXPECT_EQ(page->CurNetType, 5) << "no status work while the service manages it";
    page->BtnSave->Click();
    WLProfile pending{};
    EXPECT_FALSE(Pending(&pending));
    Engine().EnableZeroCfg = false;
    page->AdapterNotify(&Engine(), ncZeroCfg, 0);
    EXPECT_TRUE(page->BtnSave->Enabled());
    // "Auto" and the three rates of TxRateG. The profile is still active, but taking the adapter
    // back does not select from it.
    EXPECT_EQ(page->CmbTxRate->Items()->Count(), 4);
    EXPECT_EQ(Selected(page->CmbTxRate), "<none>");
}

TEST_F(AdapterPage, ApModeKeepsNoEngineAndDetachResets) {
    page->AttachAdapter(&Engine(), akAttach, pkAP);
    EXPECT_EQ(page->Adapter, nullptr);
    Attach();
    page->AttachAdapter(&Engine(), akDetach, pkStation);
    EXPECT_EQ(page->Adapter, nullptr);
    EXPECT_FALSE(page->CmbTxRate->Enabled());
}

} // namespace
