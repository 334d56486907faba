#pragma once
// The site survey page: scans for wireless networks, lists them strongest
// first, shows the selected network's details, marks the network the adapter
// is associated with, and connects: an open network at once, a secured one
// through the profile wizard, which starts at its security page.

#include "controls/EllipsisLabel.h"
#include "controls/QVBitmapBtn.h"
#include "controls/SortLv.h"
#include "core/UNICAdapter.h"
#include "ui/OwnedRows.h"
#include "ui/PropertyPageFrameUnit.h"
#include "ui/SkinnedPage.h"

class TFrameSurvey : public TSkinnedPage {
public:
    explicit TFrameSurvey(TComponent* AOwner);

    TEllipsisLabel* LbNetList = nullptr;
    TEllipsisLabel* LbSiteInfo = nullptr;
    TSortLv* LvSite = nullptr;
    TPanel* PlSearch = nullptr;
    TQVBitmapBtn* BtnScan = nullptr;
    TQVBitmapBtn* BtnConnect = nullptr;
    TTimer* TimerSurvey = nullptr;
    TEllipsisLabel* LbNetType = nullptr;
    TEllipsisLabel* LblNetType = nullptr;
    TEllipsisLabel* LbWlMode = nullptr;
    TEllipsisLabel* LblWlMode = nullptr;
    TEllipsisLabel* LbChannel = nullptr;
    TEllipsisLabel* LblChannel = nullptr;
    TEllipsisLabel* LbEncry = nullptr;
    TEllipsisLabel* LblEncry = nullptr;
    TEllipsisLabel* LbMAC = nullptr;
    TEllipsisLabel* LblMAC = nullptr;
    TEllipsisLabel* LbTime = nullptr;
    TEllipsisLabel* LblTime = nullptr;

    // The engine while attached in station mode.
    CNICAdapter* Adapter = nullptr;
    // The system's wireless service manages the adapter: no Connect.
    bool ZeroCfgOn = false;
    // The status of the network last associated with (zero without a link).
    WLStatus LastStatus{};

    void InitPage() override;
    void DonePage() override;
    void ResetPage() override;
    bool EnterPage(TPropertyPageFrame* from, int kind, int param) override;
    void AttachAdapter(CNICAdapter* adapter, int kind, int operateMode) override;
    void AdapterNotify(CNICAdapter* adapter, int code, int param) override;

    void SetAdapter(CNICAdapter* adapter);
    void SetZeroConfig(bool on);
    void ClearList();
    void FillList(const TSiteList& entries);
    void ShowSiteInfo(const NDIS_WLAN_BSSID_EX& entry);
    void TrackAssociated();
    // The survey entry of a row (null for none).
    static const NDIS_WLAN_BSSID_EX* EntryOf(const TListItem* item);

    void BtnScanClick(TObject* Sender);
    void BtnConnectClick(TObject* Sender);
    void TimerSurveyTimer(TObject* Sender);
    void LvSiteSelectItem(TObject* Sender, TListItem* Item, bool Selected);
    void LvSiteColumnClick(TObject* Sender, TListColumn* Column);
    void LvSiteCompare(TObject* Sender, TListItem* Item1, TListItem* Item2, int Data, int& Compare);
    void LvSiteCustomDrawItem(TCustomListView* Sender, TListItem* Item, TCustomDrawState State,
                              bool& DefaultDraw);

private:
    void CreateControls();
    int ChannelOf(const NDIS_WLAN_BSSID_EX& entry) const;

    TOwnedRows<NDIS_WLAN_BSSID_EX> rows_;
};
