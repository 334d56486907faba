#pragma once
// The link information page (station mode): the profile in use, the network
// (SSID, BSSID, type, channel, 802.11 mode), transmit rate, security and
// authentication, the IP address, traffic totals and current data rates, and
// two ten-segment bars for signal strength and link quality. It refreshes on
// every status notice, stays clear while a profile is being applied, renews
// the IP address once the new link is up, and opens the data-rate chart,
// which gets every attach and notice the page receives.

#include "controls/EllipsisLabel.h"
#include "controls/QVBitmapBtn.h"
#include "ui/SkinnedPage.h"
#include "vendor/include/VantorWLTypes.h"

#include <cstdint>
#include <vector>

class TFrameLinkInfo : public TSkinnedPage {
public:
    // 595 x 317, hidden, no adapter; Name is set by the owner.
    explicit TFrameLinkInfo(TComponent* AOwner);

    TEllipsisLabel* LbStatus = nullptr;
    TEllipsisLabel* LbStatistics = nullptr;
    // Left column: captions and values.
    TEllipsisLabel* LbProfName = nullptr;
    TEllipsisLabel* LblProfName = nullptr;
    TEllipsisLabel* LbSSID = nullptr;
    TEllipsisLabel* LblSSID = nullptr;
    TEllipsisLabel* LbMAC = nullptr;
    TEllipsisLabel* LblMAC = nullptr;
    TEllipsisLabel* LbNetType = nullptr;
    TEllipsisLabel* LblNetType = nullptr;
    TEllipsisLabel* LbTxRate = nullptr;
    TEllipsisLabel* LblTxRate = nullptr;
    TEllipsisLabel* LbSecurity = nullptr;
    TEllipsisLabel* LblSecurity = nullptr;
    TEllipsisLabel* LbChannel = nullptr;
    TEllipsisLabel* LblChannel = nullptr;
    TEllipsisLabel* LbIP = nullptr;
    TEllipsisLabel* LblIP = nullptr;
    // Right column.
    TEllipsisLabel* LbTransRate = nullptr;
    TEllipsisLabel* LblTransRate = nullptr;
    TEllipsisLabel* LbRecvReate = nullptr;
    TEllipsisLabel* LblRecvReate = nullptr;
    TEllipsisLabel* LbAuthen = nullptr;
    TEllipsisLabel* LblAuthen = nullptr;
    TEllipsisLabel* LbNetMode = nullptr;
    TEllipsisLabel* LblNetMode = nullptr;
    TEllipsisLabel* LbTrans = nullptr;
    TEllipsisLabel* LblTrans = nullptr;
    TEllipsisLabel* LbRecv = nullptr;
    TEllipsisLabel* LblRecv = nullptr;
    TEllipsisLabel* LbLinkQuality = nullptr;
    TEllipsisLabel* LblLinkQuality = nullptr;
    // Bars and the chart button.
    TEllipsisLabel* LbSignal = nullptr;
    TEllipsisLabel* LbQuality = nullptr;
    TQVBitmapBtn* BtnTChart = nullptr;

    // The engine while attached in station mode; null otherwise.
    CNICAdapter* Adapter = nullptr;
    // Bar segments, leftmost first (owned by the page as components).
    std::vector<TImage*> SignalBar;
    std::vector<TImage*> QualityBar;
    // A station profile is being applied and no connected status came since.
    bool ApplyPending = false;
    // AppliedProf holds the profile of the last apply.
    bool AppliedValid = false;
    WLProfile AppliedProf{};
    // Counters of the previous connected status and when they were taken
    // (GetTickCount; 0: no baseline).
    std::uint64_t RxBase = 0;
    std::uint64_t TxBase = 0;
    std::uint32_t RateTick = 0;

    void InitPage() override;
    void ResetPage() override;
    void AttachAdapter(CNICAdapter* adapter, int kind, int operateMode) override;
    void AdapterNotify(CNICAdapter* adapter, int code, int param) override;

    void SetAdapter(CNICAdapter* adapter);
    // On: the system's wireless service took the adapter (page reset); off:
    // the chart button comes back.
    void SetZeroConfig(bool on);
    // Opens the chart window modally; nothing while one exists.
    void BtnTChartClick(TObject* Sender);

    void UpdateStatus();
    void ShowStatus(const WLStatus& s);
    void ShowIPAddress(const NetworkInfo& n);
    void ShowRates(const WLStatus& s);
    // Kbps between two counter readings, rounded to single precision.
    static float RateKbps(DWORD elapsed, std::uint64_t newBytes, std::uint64_t oldBytes);
    // Empties the values and darkens the bars; nothing else.
    void ClearValues();
    // A station profile starts being applied: the page clears and waits for
    // the link, keeping a copy of the profile.
    void BeginApply();
    void AddBarImage(std::vector<TImage*>& bar, int x, int y);
    // Segments lit for a percentage: none for 0, one for 1 to 10, ..., ten
    // for 91 to 100.
    static int BarSegments(int percent) { return (percent + 9) / 10; }
    // Segment i lit exactly when i < n.
    static void SetBar(const std::vector<TImage*>& bar, int n);

protected:
    void ShowHeldStatus() override;

private:
    struct Rates {
        float txKbps = 0;
        float rxKbps = 0;
    };
    // What the notices held while the window is hidden would have shown:
    // after a clear (if any), the last link up, with the last 802.11 mode
    // that has a text and the last rates since that clear.
    struct HeldStatus {
        bool cleared = false;
        bool linked = false;
        WLStatus status{};
        NetworkInfo info{};
        std::int32_t netMode = 0; // 0: none with a text
        bool hasRates = false;
        Rates rates;
    };

    // The applied profile describes the link only while the link's SSID is
    // that profile's.
    bool LinkIsApplied(const WLStatus& s) const;
    void ShowAppliedSecurity(const WLStatus& s);
    void ShowStatusSecurity(const WLStatus& s);
    // The rates since the baseline, which then moves to this status; none
    // when there was no baseline yet (it is taken now).
    bool TakeRates(const WLStatus& s, Rates& rates);
    void ShowRateTexts(const Rates& rates);
    // Clears the values, or notes the clear while the texts are held.
    void ClearShownValues();
    void HoldLink(const WLStatus& s, const NetworkInfo& n);

    // The fifteen value labels.
    std::vector<TEllipsisLabel*> values_;
    HeldStatus held_;
};
