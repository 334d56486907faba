// The link information page: what a status shows, the apply in progress and
// the address renewal after it, the applied profile against the link in
// use, the data rates, and the chart button.
#include "PageTestSupport.h"
#include "core/UNICAdapter.h"
#include "ui/UFormChart.h"
#include "ui/pages/DataRate.h"
#include "ui/pages/UFrameLinkInfo.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Feeds the page statuses and apply notices and reads its labels, bars and inner state. Notify()
// stores a status, moves the clock and sends the notice; Applying() makes a profile active and
// announces its apply, which ends with the next linked status and may then release and renew the
// address through the scripted library. The page remembers the applied profile, the pending apply
// and the counters of the last status, so the same status can show different things depending on
// what went before. The last tests add the chart form, which the page reaches through the global
// FormChart.
class LinkInfoPage : public page_test::PageFixture {
protected:
    void SetUp() override { page = MakePage<TFrameLinkInfo>(); }
    int Renewals() { return script->Count("IPRenew"); }
    int Releases() { return script->Count("IPRelease"); }
    // Turns off the release and renewal that follow an apply, for tests that are about something
    // else.
    void NoRenewal() {
        // Appended in steps: gcc's -Wrestrict misreads operator+ on a temporary.
        std::string text = "[";
        text.append(DeviceSection()).append("]\nAutoRenewIP=0\n");
        Settings(text);
    }
    static WLStatus Linked(const char* ssid = "HomeNet") { return page_test::LinkedStatus(ssid); }
    // All other fields are zero, as there is no link to describe.
    static WLStatus Down() {
        WLStatus s{};
        s.MediaState = NdisMediaStateDisconnected;
        return s;
    }
    // The clock moves before the notice, because the page measures the time since the last status
    // while handling this one. The default of 1000 ms makes a rate equal to the kilobits added.
    void Notify(const WLStatus& s, DWORD after = 1000) {
        Status(s);
        Advance(after);
        page->AdapterNotify(&Engine(), ncStatus, 0);
    }
    // The bytes are copied in the order they are shown, so the first argument is the first number
    // of the address.
    void Address(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
        NetworkInfo n{};
        const std::uint8_t ip[4] = {a, b, c, d};
        std::memcpy(n.IpAddr, ip, 4);
        NetInfo(n);
    }
    // Starts from an empty profile, so fields not given are zero. It has to be active before the
    // notice goes out, as the notice carries just the code and the profile kind.
    WLProfile Applying(const char* name, const char* ssid, std::int32_t method = stNone,
                       std::int32_t eap = eapNone) {
        WLProfile p{};
        std::strcpy(p.ProfileName, name);
        std::strcpy(p.Ssid1, ssid);
        p.EncryptionMethod = method;
        p.MS8021xAuthMode = eap;
        Engine().ActivePoint.Exchange(std::make_unique<WLProfile>(p));
        page->AdapterNotify(&Engine(), ncApplyStart, pkStation);
        return p;
    }
    static int Lit(const std::vector<TImage*>& bar) {
        int n = 0;
        for (TImage* segment : bar)
            n += segment->Visible();
        return n;
    }
    static std::string Text(TEllipsisLabel* label) { return label->Caption().str(); }
    // How often the page's labels took a new text while act ran: each one
    // is a repaint.
    int TextChangesDuring(const std::function<void()>& act) {
        int changes = 0;
        std::vector<std::pair<TControl*, TWndMethod>> saved;
        for (int i = 0; i < page->ControlCount(); ++i) {
            TControl* c = page->Controls(i);
            // Only the value labels are watched; other controls may change freely.
            if (!dynamic_cast<TEllipsisLabel*>(c))
                continue;
            saved.emplace_back(c, c->WindowProc);
            // The wrapper holds the old procedure by value and passes each message on, so the
            // label works as before. The counter is held by reference.
            c->WindowProc = [&changes, inner = c->WindowProc](TMessage& m) {
                changes += m.Msg == CM_TEXTCHANGED;
                inner(m);
            };
        }
        act();
        // The old procedures must be back before this returns, since the wrappers refer to a local
        // counter.
        for (auto& [c, proc] : saved)
            c->WindowProc = proc;
        return changes;
    }

    TFrameLinkInfo* page = nullptr;
};

TEST_F(LinkInfoPage, ConnectedStatusFillsEveryValue) {
    // Set before the status, as the page looks the address up when a status arrives.
    Address(192, 168, 7, 23);
    Notify(Linked());
    EXPECT_EQ(Text(page->LblSSID), "HomeNet");
    EXPECT_EQ(Text(page->LblMAC), "00:1A:2B:C3:D4:EF");
    EXPECT_EQ(Text(page->LblNetType), "Infrastructure");
    EXPECT_EQ(Text(page->LblTxRate), "54 Mbps");
    EXPECT_EQ(Text(page->LblChannel), "6");
    EXPECT_EQ(Text(page->LblNetMode), "802.11g");
    // Larger than 32 bits can hold, so the total must not be cut on its way to the label.
    EXPECT_EQ(Text(page->LblTrans), "5000000000");
    EXPECT_EQ(Text(page->LblRecv), "42");
    EXPECT_EQ(Text(page->LblLinkQuality), "-62 dBm");
    EXPECT_EQ(Text(page->LblIP), "192.168.7.23");
    EXPECT_EQ(Text(page->LblSecurity), "Disabled");
    EXPECT_EQ(Text(page->LblAuthen), "Open");
    EXPECT_EQ(Text(page->LblProfName), "") << "a link the page did not apply";
    EXPECT_EQ(Lit(page->SignalBar), 7); // -60 dBm is 70 per cent
    EXPECT_EQ(Lit(page->QualityBar), 7);
    EXPECT_TRUE(page->BtnTChart->Enabled());
}

TEST_F(LinkInfoPage, StatusFieldsInTheirShownForms) {
    struct Case {
        std::uint8_t txRate;
        const char* rate;
    };
    // The rate is a byte in half megabits; a fraction is shown only when the number is odd, as 11
    // / 2 = 5.5.
    for (const Case& c : {Case{0, "0 Mbps"}, Case{1, "0.5 Mbps"}, Case{11, "5.5 Mbps"},
                          Case{22, "11 Mbps"}, Case{255, "127.5 Mbps"}}) {
        WLStatus s = Linked();
        s.TxRate = c.txRate;
        Notify(s);
        EXPECT_EQ(Text(page->LblTxRate), c.rate) << int(c.txRate);
    }
    WLStatus s = Linked();
    std::memset(s.Ssid.Ssid, 'S', 32);
    s.Ssid.SsidLength = 200; // bounded by the 32-byte field
    s.InfrastructureMode = Ndis802_11IBSS;
    // In kHz: (5180 - 5000) MHz / 5 = channel 36.
    s.Frequency = 5180000;
    s.NetworkTypeInUse = Ndis802_11OFDM5;
    Notify(s);
    EXPECT_EQ(Text(page->LblSSID), std::string(32, 'S'));
    EXPECT_EQ(Text(page->LblNetType), "Ad-Hoc");
    EXPECT_EQ(Text(page->LblChannel), "36");
    EXPECT_EQ(Text(page->LblNetMode), "802.11a");
    s.NetworkTypeInUse = 0; // unknown: the label keeps its text
    // The length says 5, but the shown name ends at the null inside it.
    std::memcpy(s.Ssid.Ssid, "ab\0cd", 5);
    s.Ssid.SsidLength = 5;
    s.AuthenticationMode = Ndis802_11AuthModeShared;
    s.EncryptionMethod = stWEP;
    Notify(s);
    EXPECT_EQ(Text(page->LblNetMode), "802.11a");
    EXPECT_EQ(Text(page->LblSSID), "ab");
    EXPECT_EQ(Text(page->LblSecurity), "WEP");
    EXPECT_EQ(Text(page->LblAuthen), "Shared");
    s.Rssi = 0; // counts as -95 dBm
    Notify(s);
    EXPECT_EQ(Lit(page->SignalBar), 0);
    // An address of zeros is still written out, not left blank.
    Address(0, 0, 0, 0);
    Notify(s);
    EXPECT_EQ(Text(page->LblIP), "0.0.0.0");
}

TEST_F(LinkInfoPage, BarSegmentsByPercent) {
    // Tenths rounded up: 1 to 10 per cent light one segment, 11 lights two, and 91 already lights
    // all ten. 0 lights none.
    for (auto [percent, lit] : {std::pair{0, 0}, {1, 1}, {10, 1}, {11, 2}, {91, 10}, {100, 10}}) {
        TFrameLinkInfo::SetBar(page->SignalBar, TFrameLinkInfo::BarSegments(percent));
        EXPECT_EQ(Lit(page->SignalBar), lit) << percent;
        for (int i = 0; i < lit; ++i)
            EXPECT_TRUE(page->SignalBar[i]->Visible()) << "lit from the left";
    }
    // Neighbouring segments start 15 pixels apart.
    EXPECT_EQ(page->SignalBar[1]->Left() - page->SignalBar[0]->Left(), 15);
}

// The method and the EAP type go into the applied profile, statusAuth into the status; the two
// texts are what the page must make of them.
struct AuthCase {
    std::int32_t method, eap, statusAuth;
    const char *security, *authen, *name;
};

// Names the case in test listings and failures.
void PrintTo(const AuthCase& c, std::ostream* os) {
    *os << c.name;
}

class LinkInfoAuth : public LinkInfoPage, public testing::WithParamInterface<AuthCase> {};

TEST_P(LinkInfoAuth, AppliedProfileNamesSecurityAndAuthentication) {
    const AuthCase& c = GetParam();
    // The network name has to be that of the status, or the page would describe the link from the
    // status and not from the profile.
    Applying("Office", "HomeNet", c.method, c.eap);
    WLStatus s = Linked();
    s.AuthenticationMode = c.statusAuth;
    Notify(s);
    EXPECT_EQ(Text(page->LblProfName), "Office");
    EXPECT_EQ(Text(page->LblSecurity), c.security);
    EXPECT_EQ(Text(page->LblAuthen), c.authen);
    // The same status again sets no label again: each set is a repaint.
    Notify(s);
    // Counted from the third status on. The first after an apply takes the rate baseline, and the
    // second still fills the two rate labels, so the third is the first that has nothing to
    // change.
    EXPECT_EQ(TextChangesDuring([&] { Notify(s); }), 0);
}

// With no security or WEP the authentication comes from the status, so 1 gives "Shared" and 2
// "Auto Switch". The pre-shared-key methods show "None", and WPA, WPA2 and RADIUS show the EAP
// type, blank when there is none. LEAP leaves the authentication blank, and the combined PSK
// method has no text for either label.
INSTANTIATE_TEST_SUITE_P(
    Methods, LinkInfoAuth,
    testing::Values(AuthCase{stNone, 0, 0, "Disabled", "Open", "OpenSystem"},
                    AuthCase{stWEP, 0, 1, "WEP", "Shared", "WepShared"},
                    AuthCase{stWEP, 0, 2, "WEP", "Auto Switch", "WepAuto"},
                    AuthCase{stWPAPSK, 0, 0, "WPA-PSK", "None", "WpaPsk"},
                    AuthCase{stWPA2PSK, 0, 0, "WPA2-PSK", "None", "Wpa2Psk"},
                    AuthCase{stWPA, eapPEAP, 0, "WPA", "PEAP", "WpaPeap"},
                    AuthCase{stRADIUS, eapMD5, 0, "RADIUS", "MD5", "RadiusMd5"},
                    AuthCase{stWPA2, eapTLS, 0, "WPA2", "TLS", "Wpa2Tls"},
                    AuthCase{stWPA, eapNone, 0, "WPA", "", "WpaWithoutMethod"},
                    AuthCase{stLEAP, eapLEAP, 0, "LEAP", "", "Leap"},
                    AuthCase{stWPAWPA2PSK, 0, 0, "", "", "Combined"}),
    [](const testing::TestParamInfo<AuthCase>& info) { return info.param.name; });

TEST_F(LinkInfoPage, ApplyClearsUntilTheLinkIsUpThenRenewsTheAddressOnce) {
    // Gives the page something to clear when the apply starts.
    Notify(Linked());
    Applying("Office", "HomeNet");
    EXPECT_EQ(Text(page->LblSSID), "");
    EXPECT_EQ(Lit(page->SignalBar), 0);
    // Statuses without a link leave the apply pending: nothing is shown and no address is asked
    // for yet.
    Notify(Down());
    Notify(Down());
    EXPECT_EQ(Text(page->LblSSID), "");
    EXPECT_EQ(Renewals(), 0);
    // The first link after the apply ends it, with one release and one renewal.
    Notify(Linked());
    EXPECT_EQ(Releases(), 1);
    EXPECT_EQ(Renewals(), 1);
    EXPECT_EQ(Text(page->LblSSID), "HomeNet");
    EXPECT_EQ(Text(page->LblTransRate), "") << "the first status only takes the rate baseline";
    // The apply is over, so a further linked status leaves the address alone.
    Notify(Linked());
    EXPECT_EQ(Renewals(), 1);
}

TEST_F(LinkInfoPage, NoRenewalWhenTheSettingForbidsOrTheSystemServiceManages) {
    NoRenewal();
    Applying("Office", "HomeNet");
    Notify(Linked());
    EXPECT_EQ(Releases(), 0);
    EXPECT_EQ(Text(page->LblSSID), "HomeNet");

    // The flag is set before the notice that announces it, and cleared the same way further down.
    Engine().EnableZeroCfg = true;
    page->AdapterNotify(&Engine(), ncZeroCfg, 1);
    EXPECT_FALSE(page->BtnTChart->Enabled());
    EXPECT_EQ(Text(page->LblSSID), "");
    Notify(Linked());
    EXPECT_EQ(Text(page->LblSSID), "") << "status ignored while the service manages it";
    Engine().EnableZeroCfg = false;
    page->AdapterNotify(&Engine(), ncZeroCfg, 0);
    EXPECT_TRUE(page->BtnTChart->Enabled());
    // The link is still the one "Office" was applied to, so an empty name can only mean that the
    // page dropped the profile.
    Notify(Linked());
    EXPECT_EQ(Text(page->LblProfName), "") << "the applied profile was forgotten";
}

TEST_F(LinkInfoPage, EditingProfileShowsNoName) {
    // The name is held back, but the profile still counts as applied: the security text comes from
    // it.
    Applying("(EditingProfile)", "HomeNet", stWPAPSK);
    NoRenewal();
    Notify(Linked());
    EXPECT_EQ(Text(page->LblProfName), "");
    EXPECT_EQ(Text(page->LblSecurity), "WPA-PSK");
}

TEST_F(LinkInfoPage, FailedApplyDoesNotLabelTheOldLinkWithTheNewProfile) {
    NoRenewal();
    Applying("Office", "OfficeNet", stWPA2, eapPEAP);
    WLStatus old = Linked("HomeNet"); // the adapter stayed on the old network
    // Differs from the profile's WPA2, so the label tells which of the two it was taken from.
    old.EncryptionMethod = stWEP;
    Notify(old);
    EXPECT_EQ(Text(page->LblProfName), "");
    EXPECT_EQ(Text(page->LblSecurity), "WEP");
    EXPECT_EQ(Text(page->LblAuthen), "Open");
    // The applied profile was kept through the mismatch and is used as soon as its own network
    // appears.
    Notify(Linked("OfficeNet"));
    EXPECT_EQ(Text(page->LblProfName), "Office");
    EXPECT_EQ(Text(page->LblAuthen), "PEAP");
    Notify(old); // roamed back by itself
    EXPECT_EQ(Text(page->LblProfName), "");
}

TEST_F(LinkInfoPage, ProfileForAnyNetworkNamesWhateverItJoined) {
    NoRenewal();
    // Both names match any network.
    for (const char* ssid : {"ANY", ""}) {
        // The linked status by itself shows "Disabled", so "WEP" proves that the profile was used.
        Applying("Default", ssid, stWEP);
        Notify(Linked("CoffeeHouse"));
        EXPECT_EQ(Text(page->LblProfName), "Default") << ssid;
        EXPECT_EQ(Text(page->LblSecurity), "WEP") << ssid;
    }
}

TEST_F(LinkInfoPage, RatesUnderTheTickSource) {
    WLStatus s = Linked();
    Notify(s);
    EXPECT_EQ(Text(page->LblTransRate), "");
    s.TxBytes = 128000; // 1000 kilobits in 2 s
    // 10 kilobits in 2 s.
    s.RxBytes = 1280;
    Notify(s, 2000);
    EXPECT_EQ(Text(page->LblTransRate), "500 Kbps");
    EXPECT_EQ(Text(page->LblRecvReate), "5 Kbps");
    // Less than the last count, so the rate is 0; 100 becomes the new baseline.
    s.TxBytes = 100; // went back
    Notify(s, 1000);
    EXPECT_EQ(Text(page->LblTransRate), "0 Kbps");
    // Without elapsed time there is nothing to divide by.
    Notify(s, 0); // no time elapsed
    EXPECT_EQ(Text(page->LblRecvReate), "0 Kbps");
    // Against the baseline of 100 this adds 2^32 + 128000 bytes, or 33555432 kilobits in one
    // second.
    s.TxBytes = (std::uint64_t{1} << 32) + 100 + 128000;
    Notify(s, 1000);
    EXPECT_EQ(Text(page->LblTransRate), "33555432 Kbps");
    Notify(Down());
    EXPECT_EQ(page->RateTick, 0u) << "no link drops the baseline";
    EXPECT_EQ(Text(page->LblTransRate), "");
}

namespace {

// One notice of a sequence: a status, or the start of an apply.
struct Notice {
    // For Apply the status is not used.
    enum Kind { Status, Apply } kind;
    WLStatus status;
};

WLStatus WithCounters(WLStatus s, std::uint64_t tx, std::int32_t netMode = Ndis802_11OFDM24) {
    s.TxBytes = tx;
    // Half of tx, so the two directions give different numbers and cannot be mixed up unnoticed.
    s.RxBytes = tx / 2;
    s.TotalTx = tx;
    s.NetworkTypeInUse = netMode;
    return s;
}

} // namespace

// While the window is hidden a status sets no text, yet the page's own work
// goes on (the apply that ends with the link up, the rate baselines). Released,
// the page shows at once what it would show had every notice been shown:
// the last link, the rates of the last status, an 802.11 mode kept over a
// status without one, and the clears in between.
TEST_F(LinkInfoPage, StatusesHeldWhileHiddenSetNoTextAndShowTheSameOnceReleased) {
    const WLStatus home = Linked("HomeNet");
    const WLStatus office = Linked("OfficeNet");
    // Each sequence ends in a state that depends on more than its last status. In the first, 1000
    // to 129000 bytes in one second gives 1000 Kbps, which needs the baseline of the status
    // before. In the second, the 802.11 mode comes from the first status, as type 0 changes no
    // label.
    const std::vector<std::pair<const char*, std::vector<Notice>>> sequences = {
        {"links with rates",
         {{Notice::Status, WithCounters(home, 1000)},
          {Notice::Status, WithCounters(office, 129000)}}},
        {"mode kept over a status without one",
         {{Notice::Status, WithCounters(home, 1000, Ndis802_11DS)},
          {Notice::Status, WithCounters(home, 2000, 0)}}},
        {"link, down, link",
         {{Notice::Status, WithCounters(home, 1000)},
          {Notice::Status, WithCounters(home, 129000)},
          {Notice::Status, Down()},
          {Notice::Status, WithCounters(office, 500)}}},
        {"link then down", {{Notice::Status, WithCounters(home, 1000)}, {Notice::Status, Down()}}},
        {"apply then link",
         {{Notice::Status, WithCounters(home, 1000)},
          {Notice::Apply, {}},
          {Notice::Status, Down()},
          {Notice::Status, WithCounters(office, 4000)}}},
    };
    // Every value and both bars, with a shown state to start from.
    const auto shown = [&] {
        std::vector<std::string> texts;
        for (TEllipsisLabel* label :
             {page->LblProfName, page->LblSSID, page->LblMAC, page->LblNetType, page->LblTxRate,
              page->LblSecurity, page->LblChannel, page->LblIP, page->LblTransRate,
              page->LblRecvReate, page->LblAuthen, page->LblNetMode, page->LblTrans, page->LblRecv,
              page->LblLinkQuality})
            texts.push_back(Text(label));
        texts.push_back(std::to_string(Lit(page->SignalBar)) + " " +
                        std::to_string(Lit(page->QualityBar)));
        return texts;
    };
    const auto run = [&](const std::vector<Notice>& notices) {
        for (const Notice& notice : notices) {
            if (notice.kind == Notice::Apply)
                Applying("Office", "OfficeNet");
            else
                Notify(notice.status);
        }
    };
    // Both runs of a sequence must begin alike: the page is cleared, given its adapter again and
    // shown one status of another network, so values that wrongly stay behind are noticed.
    const auto startFrom = [&] {
        page->ResetPage();
        page->SetAdapter(&Engine());
        Notify(WithCounters(Linked("Before"), 7, Ndis802_11OFDM5));
    };
    // The page's own state: the apply under way and the rate baseline.
    const auto work = [&] {
        // The tick is compared just as set or not set, because the clock runs on between the two
        // runs and the values themselves differ.
        return std::vector<std::uint64_t>{page->ApplyPending, page->AppliedValid,
                                          page->RateTick != 0, page->TxBase, page->RxBase};
    };
    NoRenewal(); // the renewal waits two seconds; ApplyPending shows it was reached
    for (const auto& sequence : sequences) {
        // Named apart, not bound: a lambda below takes the notices.
        const auto& name = sequence.first;
        const auto& notices = sequence.second;
        // First run with the display live: its texts and state are the reference.
        startFrom();
        run(notices);
        const std::vector<std::string> live = shown();
        const std::vector<std::uint64_t> liveWork = work();

        startFrom();
        const std::vector<std::string> before = shown();
        // Second run from the same start, with the display held.
        page->HoldStatusDisplay(true);
        // This covers the clears as well, when an apply starts or the link goes down.
        EXPECT_EQ(TextChangesDuring([&] { run(notices); }), 0) << name;
        EXPECT_EQ(shown(), before) << name;
        // Checked before the release, so the state must have followed the notices and not been
        // caught up afterwards.
        EXPECT_EQ(work(), liveWork) << name;
        page->HoldStatusDisplay(false);
        EXPECT_EQ(shown(), live) << name;
    }
}

TEST_F(LinkInfoPage, NoticesReachTheChartButApOnlyApplyIsIgnored) {
    Notify(Linked());
    auto chart = std::make_unique<TFormChart>(Application);
    // Set before attaching, so that the page passes the engine on to the chart.
    FormChart = chart.get();
    page->AttachAdapter(&Engine(), akAttach, pkStation);
    EXPECT_EQ(chart->Adapter, &Engine());
    Notify(Linked());
    Notify(Linked());
    // Two notices give one sample, as the first sets the chart's baselines.
    EXPECT_EQ(chart->TxSamples.size(), 1u);
    page->AdapterNotify(&Engine(), ncApplyStart, pkAP);
    EXPECT_EQ(chart->TxSamples.size(), 1u);
    EXPECT_EQ(Text(page->LblSSID), "HomeNet");
    page->AttachAdapter(&Engine(), akDetach, pkStation);
    EXPECT_EQ(chart->Adapter, nullptr);
    EXPECT_EQ(Text(page->LblSSID), "");
    // The global does not own the chart, which is destroyed at the end of this test, so the
    // pointer is cleared first.
    FormChart = nullptr;
}

TEST_F(LinkInfoPage, ChartButtonOpensOneChartThatSamplesAndIsGoneWhenClosed) {
    Notify(Linked());
    bool shown = false;
    // Queued before the click, because the click does not return while the chart is open. The
    // chart's own event loop runs this, so the locals captured by reference are still alive.
    QTimer::singleShot(0, [&] {
        ASSERT_NE(FormChart, nullptr);
        shown = FormChart->Showing();
        EXPECT_EQ(FormChart->Adapter, &Engine());
        page->BtnTChart->Click(); // a second click while it is open: nothing
        WLStatus s = Linked();
        // Sets the chart's baselines; the 1280 bytes of the next status, one second later, make 10
        // Kbps.
        Notify(s);
        s.TxBytes = 1280;
        Notify(s);
        EXPECT_EQ(FormChart->EdtTx->Text(), "10");
        // Closing ends the modal loop and lets the click below return.
        FormChart->BtnClose->Click();
    });
    page->BtnTChart->Click();
    EXPECT_TRUE(shown);
    // The page forgets the closed chart, so a later click can open a new one.
    EXPECT_EQ(FormChart, nullptr);
    EXPECT_EQ(GetTopModalForm(), nullptr);
}

} // namespace
