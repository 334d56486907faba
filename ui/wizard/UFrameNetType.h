#pragma once
// Wizard page: the profile's name and SSID, infrastructure or ad hoc, and a
// small scan list of its own from which a network can be taken over.

#include "controls/EllipsisLabel.h"
#include "controls/QVBitmapBtn.h"
#include "controls/SortLv.h"
#include "ui/OwnedRows.h"
#include "ui/SkinnedPage.h"
#include "vcl/ExtCtrls.h"
#include "vendor/include/VantorWLTypes.h"

#include <vector>

class CNICAdapter;

class TFrameNetType : public TSkinnedPage {
public:
    explicit TFrameNetType(TComponent* AOwner);
    ~TFrameNetType() override;

    TEllipsisLabel* LbEdtMode = nullptr;
    TEllipsisLabel* LbName = nullptr;
    TEllipsisLabel* LbSSID = nullptr;
    TEllipsisLabel* LbNetType = nullptr;
    TRadioButton* RBtnInfra = nullptr;
    TEllipsisLabel* LbInfra = nullptr;
    TEllipsisLabel* LblInfra = nullptr;
    TRadioButton* RBtnAdHoc = nullptr;
    TEllipsisLabel* LbAdHoc = nullptr;
    TEllipsisLabel* LblAdHoc = nullptr;
    TEdit* EdtName = nullptr;
    TEdit* EdtSSID = nullptr;
    TEllipsisLabel* LbScan = nullptr;
    TSortLv* LvSite = nullptr;
    TPanel* PlSearch = nullptr;
    TQVBitmapBtn* BtnNext = nullptr;
    TQVBitmapBtn* BtnExit = nullptr;
    TQVBitmapBtn* BtnScan = nullptr;
    TQVBitmapBtn* BtnSelect = nullptr;
    TTimer* TimerSurvey = nullptr;

    // The name the edited profile had when the wizard started; the
    // duplicate-name check lets an edited profile keep it.
    AnsiString EntryName;

    void InitPage() override;
    void DonePage() override;
    void ResetPage() override;
    bool EnterPage(TPropertyPageFrame* from, int kind, int param) override;
    bool LeavePage(TPropertyPageFrame* to, int kind, int param) override;
    void AttachAdapter(CNICAdapter* adapter, int kind, int operateMode) override;
    void AdapterNotify(CNICAdapter* adapter, int code, int param) override;

    void LbInfraClick(TObject* Sender);
    void LbAdHocClick(TObject* Sender);
    void LvSiteSelectItem(TObject* Sender, TListItem* Item, bool Selected);
    void LvSiteColumnClick(TObject* Sender, TListColumn* Column);
    void LvSiteCompare(TObject* Sender, TListItem* Item1, TListItem* Item2, int Data, int& Compare);
    void LvSiteCustomDrawItem(TCustomListView* Sender, TListItem* Item, TCustomDrawState State,
                              bool& DefaultDraw);
    void BtnScanClick(TObject* Sender);
    void BtnSelectClick(TObject* Sender);
    void TimerSurveyTimer(TObject* Sender);

    void BeginSurvey(CNICAdapter* adapter);
    void FillSiteList(const std::vector<NDIS_WLAN_BSSID_EX>& entries);
    void ClearSiteList();
    void UpdateCurrentBss();
    // Shows the check's message and answers false when the name may not be
    // used.
    bool CheckProfileName(const AnsiString& name);

    // The engine while attached in station mode.
    CNICAdapter* Adapter = nullptr;
    int Flags() const { return flags_; }
    // The site entry of a row (null for none).
    static const NDIS_WLAN_BSSID_EX* EntryOf(const TListItem* item);

private:
    void CreateControls();
    TEllipsisLabel* AddLabel(const char* name, int left, int top, int width, const char* caption,
                             bool bold);
    void RefuseWith(const char* key, const char* text);

    TOwnedRows<NDIS_WLAN_BSSID_EX> rows_;
    int flags_ = 0;
    WLStatus linkStatus_{};
};
