#pragma once
// The AP information page: what the adapter shows as an access point (SSID,
// channel, rate, security, its own address, output power, IP address) and
// the stations associated with it. It follows every status the engine
// collects, empties itself while an AP profile is being applied and renews
// the IP address once the access point is up again.

#include "controls/EllipsisLabel.h"
#include "controls/QVBitmapBtn.h"
#include "controls/SortLv.h"
#include "core/UNICAdapter.h"
#include "ui/SkinnedPage.h"

class TFrameAPInfo : public TSkinnedPage {
public:
    // 595 x 317, hidden, without an engine.
    explicit TFrameAPInfo(TComponent* AOwner);

    TEllipsisLabel* LbStatus = nullptr;
    TEllipsisLabel* LbAssoc = nullptr;
    TEllipsisLabel* LbSSID = nullptr;
    TEllipsisLabel* LbChannel = nullptr;
    TEllipsisLabel* LbTxRate = nullptr;
    TEllipsisLabel* LbSecurity = nullptr;
    TEllipsisLabel* LbMAC = nullptr;
    TEllipsisLabel* LbPower = nullptr;
    TEllipsisLabel* LbIP = nullptr;
    TEllipsisLabel* LblSSID = nullptr;
    TEllipsisLabel* LblChannel = nullptr;
    TEllipsisLabel* LblTxRate = nullptr;
    TEllipsisLabel* LblSecurity = nullptr;
    TEllipsisLabel* LblMAC = nullptr;
    TEllipsisLabel* LblPower = nullptr;
    TEllipsisLabel* LblIP = nullptr;
    TSortLv* LvMAC = nullptr;
    TQVBitmapBtn* BtnRefresh = nullptr;

    // The engine while attached in AP mode.
    CNICAdapter* Adapter = nullptr;
    // An AP profile is being applied: the next status that is not
    // "disconnected" renews the IP address.
    bool RenewPending = false;

    void InitPage() override;
    void ResetPage() override;
    void AttachAdapter(CNICAdapter* adapter, int kind, int operateMode) override;
    void AdapterNotify(CNICAdapter* adapter, int code, int param) override;

    void SetAdapter(CNICAdapter* adapter);
    void SetWZCMode(bool on);
    // Applies the AP profile when the adapter is attached or handed back.
    void InitConnect();

    void BtnRefreshClick(TObject* Sender);
    void SortLv1ColumnClick(TObject* Sender, TListColumn* Column);
    void SortLv1Compare(TObject* Sender, TListItem* Item1, TListItem* Item2, int Data,
                        int& Compare);

    // The index of the first address in list whose text is text (exact), -1
    // when there is none.
    static int FindMac(const AnsiString& text, const TStationList& list);

protected:
    void ShowHeldStatus() override;

private:
    // What the notices held while the window is hidden would have shown:
    // after a clear (if any), the last status of a running access point,
    // with the last output power that has a text.
    struct HeldStatus {
        bool cleared = false;
        bool running = false;
        WLStatus status{};
        NetworkInfo info{};
        std::int32_t powerLevel = -1; // -1: none with a text
    };

    void CreateList();
    // The seven values emptied and the station list cleared.
    void ClearValues();
    // Clears the values, or notes the clear while the texts are held.
    void ClearShownValues();
    void ResetForApply();
    void UpdateStatus();
    // The access point's values and its stations.
    void ShowStatus(const WLStatus& status, const NetworkInfo& info);
    void UpdateStationList();

    HeldStatus held_;
};
