// The AP information page: values and station list from the engine's status.

#include "APPageTestSupport.h"

#include "core/UNICAdapter.h"
#include "core/Udefine.h"
#include "ui/pages/UFrameAPInfo.h"

namespace ap_page_test {
namespace {

class APInfoPage : public APPageFixture {
protected:
    void SetUp() override {
        APPageFixture::SetUp();
        page = new TFrameAPInfo(holder.get());
        Host(page);
    }
    void Attach() {
        MakeEngine();
        page->AttachAdapter(adapter.get(), akAttach, pkAP);
    }
    // The notification carries no status, so the new one must be in the adapter before the page is
    // told to look. Attach has to come first, as SetStatus needs the adapter.
    void Status(const WLStatus& status) {
        SetStatus(status);
        page->AdapterNotify(adapter.get(), ncStatus, 0);
    }
    // Reads the first sub-item, where the address stands, in display order, so comparisons check
    // the sorting too.
    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        for (int i = 0; i < page->LvMAC->Items()->Count(); ++i)
            rows.push_back(page->LvMAC->Items()->Item(i)->SubItems()->Strings(0).str());
        return rows;
    }
    // The expected lists in the tests follow this order of seven labels; a cleared page is
    // therefore seven empty strings.
    std::vector<std::string> Values() {
        std::vector<std::string> values;
        for (TEllipsisLabel* label : {page->LblSSID, page->LblChannel, page->LblTxRate,
                                      page->LblSecurity, page->LblMAC, page->LblPower, page->LblIP})
            values.push_back(label->Caption().str());
        return values;
    }
    TFrameAPInfo* page = nullptr;
};

// Rates count in halves of a megabit: TxRate 11 shows "5.5 Mbps" and 108 shows "54 Mbps". The
// channel and the IP text come from the scripted library, not from the status.
TEST_F(APInfoPage, ShowsTheAccessPointAndKeepsStationRowsByDifferenceSorted) {
    Attach();
    EXPECT_TRUE(page->BtnRefresh->Enabled());
    Scripted().stations = {Mac(0x03), Mac(0x01)};
    Status(UpStatus());
    EXPECT_EQ(Values(),
              (std::vector<std::string>{"Torvane_AP", "6", "5.5 Mbps", "Disabled",
                                        "00:1A:2B:3C:4D:5E", "Level 2", "192.168.123.1"}));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"00:11:22:33:44:01", "00:11:22:33:44:03"}));
    // Remembers the row object of station 03. When 01 leaves and 02 arrives, the same pointer must
    // still be at index 1, which a list emptied and refilled would not promise.
    TListItem* const kept = page->LvMAC->Items()->Item(1);

    // One left, one came: the staying row is the same row, the list sorted.
    Scripted().stations = {Mac(0x02), Mac(0x03)};
    WLStatus next = UpStatus();
    next.TxRate = 108;
    next.TxPowerLevel = 4; // no text for it: the label keeps its text
    Scripted().ipText = "";
    Status(next);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"00:11:22:33:44:02", "00:11:22:33:44:03"}));
    EXPECT_EQ(page->LvMAC->Items()->Item(1), kept);
    EXPECT_EQ(page->LblTxRate->Caption(), "54 Mbps");
    EXPECT_EQ(page->LblPower->Caption(), "Level 2");
    EXPECT_EQ(page->LblIP->Caption(), "0.0.0.0");

    // A click on the header reverses the order.
    page->LvMAC->ColClick(page->LvMAC->Columns()->Items(1));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"00:11:22:33:44:03", "00:11:22:33:44:02"}));
}

TEST_F(APInfoPage, DisconnectedStatusClearsValuesAndStations) {
    Attach();
    Scripted().stations = {Mac(0x01)};
    Status(UpStatus());
    ASSERT_EQ(Rows().size(), 1u);
    // Everything but MediaState still describes a running access point, and the station is still
    // scripted, so the clearing comes from the media state alone.
    WLStatus down = UpStatus();
    down.MediaState = NdisMediaStateDisconnected;
    Status(down);
    EXPECT_EQ(Values(), std::vector<std::string>(7, ""));
    EXPECT_TRUE(Rows().empty());
}

// Held while the window is hidden, statuses set no text and fill no list;
// released, the page shows what it would have shown: the last status, a
// power level kept over a status without one, the clear before, and the
// stations there are.
TEST_F(APInfoPage, StatusesHeldWhileHiddenShowTheSameOnceReleased) {
    Attach();
    Scripted().stations = {Mac(0x01)};
    Status(UpStatus("Before"));
    WLStatus down = UpStatus();
    down.MediaState = NdisMediaStateDisconnected;
    WLStatus unknownPower = UpStatus("After");
    unknownPower.TxPowerLevel = 4;
    WLStatus levelOne = UpStatus();
    levelOne.TxPowerLevel = 1;
    // Each pair goes wrong if just the last status is replayed or the clear is forgotten. In the
    // first, "Level 1" must survive a status without a power text; in the third, the clear must
    // leave the power empty instead of the "Level 2" from before the hold.
    const std::vector<std::vector<WLStatus>> sequences = {
        {levelOne, unknownPower}, {levelOne, down}, {down, unknownPower}};
    for (const std::vector<WLStatus>& statuses : sequences) {
        // Both runs start from this same status, which also puts the power back to "Level 2" after
        // the previous pair. The first run, not held, supplies the expected result for the second.
        Status(UpStatus("Before"));
        Scripted().stations = {Mac(0x02), Mac(0x03)};
        for (const WLStatus& status : statuses)
            Status(status);
        const std::vector<std::string> live = Values();
        const std::vector<std::string> liveRows = Rows();

        // Back to station 01, so that a list filled during the hold would differ from the one
        // checked below.
        Scripted().stations = {Mac(0x01)};
        Status(UpStatus("Before"));
        const std::vector<std::string> before = Values();
        page->HoldStatusDisplay(true);
        Scripted().stations = {Mac(0x02), Mac(0x03)};
        for (const WLStatus& status : statuses)
            Status(status);
        EXPECT_EQ(Values(), before);
        EXPECT_EQ(Rows(), std::vector<std::string>{"00:11:22:33:44:01"});
        page->HoldStatusDisplay(false);
        EXPECT_EQ(Values(), live);
        EXPECT_EQ(Rows(), liveRows);
    }
}

// The click empties the list but does not read the stations again; that waits for the next status.
TEST_F(APInfoPage, RefreshEmptiesTheListAndTheNextStatusFillsIt) {
    Attach();
    Scripted().stations = {Mac(0x01), Mac(0x02)};
    Status(UpStatus());
    page->BtnRefresh->Click();
    EXPECT_TRUE(Rows().empty());
    Status(UpStatus());
    EXPECT_EQ(Rows().size(), 2u);
}

// RenewPending outlives the disconnected status and is used up by the first connected one. Two
// connected statuses in a row therefore give a single release and renewal, in that order.
TEST_F(APInfoPage, ApplyOfAnAPProfileResetsThePageAndTheNextUpStatusRenewsTheAddressOnce) {
    Attach();
    Scripted().stations = {Mac(0x01)};
    Status(UpStatus());

    // For ncApplyStart the last argument is the kind of the profile being applied.
    page->AdapterNotify(adapter.get(), ncApplyStart, pkStation);
    EXPECT_EQ(Rows().size(), 1u) << "a station profile leaves the page alone";

    page->AdapterNotify(adapter.get(), ncApplyStart, pkAP);
    EXPECT_TRUE(page->RenewPending);
    EXPECT_EQ(Values(), std::vector<std::string>(7, ""));
    EXPECT_TRUE(Rows().empty());

    WLStatus down = UpStatus();
    down.MediaState = NdisMediaStateDisconnected;
    Status(down);
    EXPECT_TRUE(Scripted().calls.empty());
    Status(UpStatus());
    Status(UpStatus());
    EXPECT_EQ(Scripted().calls, (std::vector<std::string>{"IPRelease", "IPRenew"}));
    EXPECT_EQ(Rows().size(), 1u);
}

// The setting is read when InitConnect runs, so changing it after Attach takes effect. The new
// profile name shows that what gets applied is GlobalVar.APProf as it stands at the call.
TEST_F(APInfoPage, InitConnectAppliesTheAPProfileUnlessTheSettingIsOff) {
    engine.Settings("[Setting]\nInitConnect=0\n");
    Attach();
    page->InitConnect();
    WLProfile pending{};
    EXPECT_FALSE(adapter->PendingPoint.CopyOut(&pending));

    engine.Settings("[Setting]\nInitConnect=1\n");
    std::strcpy(GlobalVar.APProf.ProfileName, "Cafe_AP");
    page->InitConnect();
    ASSERT_TRUE(adapter->PendingPoint.CopyOut(&pending));
    EXPECT_STREQ(pending.ProfileName, "Cafe_AP");
}

TEST_F(APInfoPage, InitConnectAppliesNothingWhenTheFirstAPProfileWasNotRead) {
    // The store could not read the AP profile first in the order: the one
    // that would be applied in its place is another network.
    engine_test::Fake().Add("Mine", pkAP);
    engine_test::Fake().Add("Other", pkAP);
    engine_test::Fake().unlisted = {"Mine"};
    // InitConnect is on here, so the setting cannot be what holds the apply back. The order names
    // Mine first, while GlobalVar.APProf holds Other.
    engine.Settings("[Setting]\nInitConnect=1\n[PCI\\VEN_1814&DEV_0201-9999]\n"
                    "APProfCount=2\nAPProf0=Mine\nAPProf1=Other\n");
    Attach();
    std::strcpy(GlobalVar.APProf.ProfileName, "Other");
    page->InitConnect();
    WLProfile pending{};
    EXPECT_FALSE(adapter->PendingPoint.CopyOut(&pending));
}

// The same adapter and station are used for both kinds, so the empty list at first is due to
// pkStation alone. Detaching clears the page's adapter pointer as well as the display.
TEST_F(APInfoPage, WithoutAnAPEngineNotificationsAreIgnoredAndDetachResets) {
    MakeEngine();
    page->AttachAdapter(adapter.get(), akAttach, pkStation);
    Scripted().stations = {Mac(0x01)};
    Status(UpStatus());
    EXPECT_TRUE(Rows().empty());
    EXPECT_FALSE(page->BtnRefresh->Enabled());

    page->AttachAdapter(adapter.get(), akAttach, pkAP);
    Status(UpStatus());
    ASSERT_EQ(Rows().size(), 1u);
    page->AttachAdapter(adapter.get(), akDetach, pkAP);
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(page->Adapter, nullptr);
    EXPECT_FALSE(page->BtnRefresh->Enabled());
}

// Unlike a detach, this leaves the page's Adapter set, so giving the adapter back enables the
// button without another AttachAdapter.
TEST_F(APInfoPage, TheSystemServiceTakingTheAdapterResetsButKeepsTheEngine) {
    Attach();
    Status(UpStatus());
    page->AdapterNotify(adapter.get(), ncZeroCfg, 1);
    EXPECT_EQ(page->LblSSID->Caption(), "");
    EXPECT_FALSE(page->BtnRefresh->Enabled());
    EXPECT_EQ(page->Adapter, adapter.get());
    page->AdapterNotify(adapter.get(), ncZeroCfg, 0);
    EXPECT_TRUE(page->BtnRefresh->Enabled());
}

} // namespace
} // namespace ap_page_test
