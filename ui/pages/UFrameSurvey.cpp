// TFrameSurvey: the networks in range, their details, and Connect.

#include "ui/pages/UFrameSurvey.h"

#include "core/Udefine.h"
#include "core/WLRecords.h"
#include "ui/PageKit.h"
#include "ui/SiteSecurity.h"
#include "ui/UFormMsgBox.h"
#include "ui/UFormRes.h"

#include <cstring>
#include <ctime>

namespace {

constexpr int kValueRightEdge = 577;
constexpr int kSurveyDelay = 3000; // ms from a scan request to reading its result
constexpr const char* kEditingProfile = "(EditingProfile)";

// The buffer needs 9 bytes, eight characters such as "14:05:09" and the terminator. localtime_r
// fills the local struct instead of a shared static one.
AnsiString LocalTimeText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16] = {};
    std::strftime(text, sizeof text, "%H:%M:%S", &local);
    return text;
}

// Turns two tests into the -1, 0 or 1 a list comparison expects. less matters only when equal is
// false.
int Sign(bool equal, bool less) {
    return equal ? 0 : (less ? -1 : 1);
}

} // namespace

TFrameSurvey::TFrameSurvey(TComponent* AOwner) : TSkinnedPage(AOwner) {
    CreateControls();
}

void TFrameSurvey::CreateControls() {
    LbNetList = AddPageLabel(this, "LbNetList", 32, 44, 289, 16, "Available Network List",
                             PageLabelKind::Title);
    LbSiteInfo = AddPageLabel(this, "LbSiteInfo", 366, 44, 123, 16, "Site Information",
                              PageLabelKind::SideTitle);

    LvSite = new TSortLv(this);
    LvSite->SetName("LvSite");
    LvSite->SetParent(this);
    LvSite->SetBounds(31, 73, 287, 160);
    LvSite->SetViewStyle(vsReport);
    LvSite->SetGridLines(true);
    LvSite->SetRowSelect(true);
    LvSite->SetReadOnly(true);
    LvSite->SetHideSelection(false);
    LvSite->Font()->SetName("Tahoma");
    LvSite->Font()->SetHeight(-11);
    const std::pair<const char*, int> columns[] = {
        {"", 46}, {"SSID", 100}, {"Channel", 62}, {"Signal", 59}};
    for (const auto& [caption, width] : columns) {
        TListColumn* column = LvSite->Columns()->Add();
        column->SetCaption(caption);
        column->SetWidth(width);
        if (column->Index() > 0)
            column->SetAlignment(taCenter);
    }
    // Column 3 is the signal. Sorting it downwards puts the strongest network in row 0, which
    // FillList then selects.
    LvSite->SetSortColumn(3);
    LvSite->SetIncrease(false);
    LvSite->SetSkipSort1(0);
    // This bypasses BtnConnect and its enabled state, so BtnConnectClick has to check every
    // condition itself.
    LvSite->OnDblClick = [this](TObject* s) { BtnConnectClick(s); };
    LvSite->OnSelectItem = [this](TObject* s, TListItem* i, bool on) {
        LvSiteSelectItem(s, i, on);
    };
    LvSite->OnColumnClick = [this](TObject* s, TListColumn* c) { LvSiteColumnClick(s, c); };
    LvSite->OnCompare = [this](TObject* s, TListItem* a, TListItem* b, int d, int& r) {
        LvSiteCompare(s, a, b, d, r);
    };
    LvSite->OnCustomDrawItem = [this](TCustomListView* s, TListItem* i, TCustomDrawState st,
                                      bool& draw) { LvSiteCustomDrawItem(s, i, st, draw); };

    // Lies over the upper part of the list and is shown from the start of a scan until
    // TimerSurveyTimer has read the result.
    PlSearch = new TPanel(this);
    PlSearch->SetName("PlSearch");
    PlSearch->SetParent(this);
    PlSearch->SetBounds(110, 95, 129, 19);
    PlSearch->SetCaption("Searching");
    PlSearch->SetColor(clWhite);
    PlSearch->SetBevelOuter(bvNone);
    PlSearch->Font()->SetName("Tahoma");
    PlSearch->Font()->SetHeight(-11);

    BtnScan = AddPageButton(this, "BtnScan", 0, 247);
    BtnScan->OnClick = [this](TObject* s) { BtnScanClick(s); };
    BtnConnect = AddPageButton(this, "BtnConnect", 0, 247, 68);
    BtnConnect->OnClick = [this](TObject* s) { BtnConnectClick(s); };
    // Used as a one-shot delay: it is enabled when a result is awaited, and its handler disables
    // it again.
    TimerSurvey = new TTimer(this);
    TimerSurvey->SetName("TimerSurvey");
    TimerSurvey->SetEnabled(false);
    TimerSurvey->SetInterval(kSurveyDelay);
    TimerSurvey->OnTimer = [this](TObject* s) { TimerSurveyTimer(s); };

    const PageLabelPair pairs[] = {
        {&LbNetType, "LbNetType", &LblNetType, "LblNetType", 77, "Network Type:"},
        {&LbWlMode, "LbWlMode", &LblWlMode, "LblWlMode", 98, "Network Mode:"},
        {&LbChannel, "LbChannel", &LblChannel, "LblChannel", 119, "Channel:"},
        {&LbEncry, "LbEncry", &LblEncry, "LblEncry", 140, "Encryption:"},
        {&LbMAC, "LbMAC", &LblMAC, "LblMAC", 161, "MAC Address:"},
        {&LbTime, "LbTime", &LblTime, "LblTime", 182, "Surveyed at:"},
    };
    // The values span 451 to 451 + 126 = 577, the same right edge that InitPage aligns them to.
    AddLabelPairs(this, pairs, {361, 89, 451, 126});
    for (const PageLabelPair& pair : pairs)
        (*pair.Value)->Font()->SetName("Arial");
}

void TFrameSurvey::InitPage() {
    LoadTexts("FrameSurvey");
    if (FormRes) {
        ImgBG->SetPicture(FormRes->ImgSurvey->Picture());
        SkinPageButton(BtnScan, FormRes->ImgBtnScan, FormRes->ImgBtnScanOn);
        SkinPageButton(BtnConnect, FormRes->ImgBtnConnect, FormRes->ImgBtnConnectOn);
        LvSite->SetSmallImages(FormRes->ImgsType);
    }
    for (auto [caption, value] : {std::pair{LbNetType, LblNetType}, std::pair{LbWlMode, LblWlMode},
                                  std::pair{LbChannel, LblChannel}, std::pair{LbEncry, LblEncry},
                                  std::pair{LbMAC, LblMAC}, std::pair{LbTime, LblTime}})
        AlignLabelPair(caption, value, kValueRightEdge);
    // Positions come last because the buttons were created with left 0. ResetPage then puts the
    // page into its idle state.
    AlignButtonsRight({BtnScan, BtnConnect}, 317);
    ResetPage();
    TSkinnedPage::InitPage();
}

void TFrameSurvey::DonePage() {
    ClearList();
    TSkinnedPage::DonePage();
}

// Stops the timer first, so that a pending scan cannot fill the list after it was cleared. BtnScan
// stays disabled until the next timer tick enables it.
void TFrameSurvey::ResetPage() {
    TimerSurvey->SetEnabled(false);
    LastStatus = WLStatus{};
    ClearList();
    BtnScan->SetEnabled(false);
    BtnConnect->SetEnabled(false);
    PlSearch->SetVisible(false);
    TSkinnedPage::ResetPage();
}

// Entering the page starts a scan unless the caller passed pfNoScan. The enabled state of BtnScan
// doubles as the sign that no scan is running, so a pending one is not restarted.
bool TFrameSurvey::EnterPage(TPropertyPageFrame* from, int kind, int param) {
    if (!(param & pfNoScan) && Adapter && BtnScan->Enabled())
        BtnScan->Click();
    return TSkinnedPage::EnterPage(from, kind, param);
}

// HoldStationEngine decides whether this page takes the adapter; the base class is told of the
// call in either case.
void TFrameSurvey::AttachAdapter(CNICAdapter* adapter, int kind, int operateMode) {
    if (HoldStationEngine(Adapter, adapter, kind, operateMode))
        SetAdapter(adapter);
    TSkinnedPage::AttachAdapter(adapter, kind, operateMode);
}

// While no adapter is held, notifications are dropped and do not reach the base class either.
// TrackAssociated relies on this check and uses Adapter without testing it.
void TFrameSurvey::AdapterNotify(CNICAdapter* adapter, int code, int param) {
    if (!Adapter)
        return;
    // Only a param of 1 means on; any other value counts as off.
    if (code == ncZeroCfg)
        SetZeroConfig(param == 1);
    else if (code == ncStatus)
        TrackAssociated();
    TSkinnedPage::AdapterNotify(adapter, code, param);
}

// adapter must not be null, since its flag is read at once. No new scan is requested here: the
// timer alone leads to the first list.
void TFrameSurvey::SetAdapter(CNICAdapter* adapter) {
    Adapter = adapter;
    ZeroCfgOn = adapter->EnableZeroCfg;
    // While the system service manages the adapter the page stays idle; SetZeroConfig takes over
    // when that changes.
    if (ZeroCfgOn)
        return;
    // The engine scanned at its start: read that result after the delay.
    TimerSurvey->SetEnabled(true);
    PlSearch->SetVisible(true);
}

// Switching on empties the page and stops a pending read. Switching off asks for a fresh scan,
// because the list was cleared.
void TFrameSurvey::SetZeroConfig(bool on) {
    ZeroCfgOn = on;
    if (on)
        ResetPage();
    else
        BtnScan->Click();
}

// The rows go before the entry copies they refer to, so a selection or drawing event raised during
// the clearing never finds a row whose copy is gone.
void TFrameSurvey::ClearList() {
    LvSite->Items()->Clear();
    rows_.Clear();
    LblTime->SetCaption("");
}

const NDIS_WLAN_BSSID_EX* TFrameSurvey::EntryOf(const TListItem* item) {
    return TOwnedRows<NDIS_WLAN_BSSID_EX>::Of(item);
}

// DSConfig holds a frequency and not a channel number, so the adapter has to convert it. Without
// an adapter the result is 0.
int TFrameSurvey::ChannelOf(const NDIS_WLAN_BSSID_EX& entry) const {
    return Adapter ? Adapter->FrequencyToChannel(entry.Configuration.DSConfig) : 0;
}

// Only requests the scan; the result is read by TimerSurveyTimer after kSurveyDelay. The test uses
// the engine's own flag and not ZeroCfgOn, so that flag must be off for a scan to start.
void TFrameSurvey::BtnScanClick(TObject*) {
    if (!Adapter || Adapter->EnableZeroCfg)
        return;
    // Blocks a second request, by hand or through EnterPage, until the timer has fired.
    BtnScan->SetEnabled(false);
    ClearList();
    PlSearch->SetVisible(true);
    Adapter->StartSiteSurvey();
    TimerSurvey->SetEnabled(true);
}

// Ends the wait in every case: even if the adapter is gone, the search label is hidden and Scan is
// enabled again.
void TFrameSurvey::TimerSurveyTimer(TObject*) {
    TimerSurvey->SetEnabled(false);
    TSiteList entries;
    if (Adapter) {
        Adapter->GetSiteList(entries);
        FillList(entries);
    }
    PlSearch->SetVisible(false);
    BtnScan->SetEnabled(true);
}

// Appends without clearing, so callers must start from an empty list. BtnScanClick and ResetPage
// see to that.
void TFrameSurvey::FillList(const TSiteList& entries) {
    for (const NDIS_WLAN_BSSID_EX& entry : entries) {
        TListItem* item = LvSite->Items()->Add();
        // The entry is attached before the sort and the selection below, as both look it up
        // through EntryOf.
        rows_.Adopt(item, entry);
        item->SubItems()->Add(SsidText(entry.Ssid));
        item->SubItems()->Add(AnsiString::Fmt("%d", ChannelOf(entry)));
        item->SubItems()->Add(AnsiString::Fmt("%d%%", CQVGlobalVar::SignalToPercent(entry.Rssi)));
        // Picks one of four icons: 0 infrastructure and 1 ad hoc without privacy, 2 and 3 the same
        // with it. A protected ad hoc network gives 1 + 2 = 3.
        item->SetImageIndex((entry.InfrastructureMode == Ndis802_11Infrastructure ? 0 : 1) +
                            (entry.Privacy != 0 ? 2 : 0));
    }
    // Sorts before selecting, so that row 0 is the first in the current order and not the first
    // one reported.
    LvSite->AlphaSort();
    if (LvSite->Items()->Count() > 0) {
        TListItem* first = LvSite->Items()->Item(0);
        LvSite->SetSelected(first);
        first->SetFocused(true);
    }
    // The timer may fire while another page is shown, so the focus moves only if both the page and
    // the list can take it.
    if (LvSite->CanFocus() && CanFocus())
        LvSite->SetFocus();
    // This is the time the result was read, about three seconds after the scan request.
    LblTime->SetCaption(LocalTimeText());
}

// Also runs when a row loses its selection; the details are then blanked and Connect is disabled.
// LblTime is left alone because it belongs to the whole survey.
void TFrameSurvey::LvSiteSelectItem(TObject*, TListItem* Item, bool Selected) {
    const NDIS_WLAN_BSSID_EX* entry = EntryOf(Item);
    if (Selected && entry) {
        ShowSiteInfo(*entry);
        BtnConnect->SetEnabled(!ZeroCfgOn);
        return;
    }
    for (TEllipsisLabel* value : {LblNetType, LblWlMode, LblChannel, LblEncry, LblMAC})
        value->SetCaption("");
    BtnConnect->SetEnabled(false);
}

void TFrameSurvey::ShowSiteInfo(const NDIS_WLAN_BSSID_EX& entry) {
    const CCommonString& texts = GlobalVar.CommonStr;
    LblNetType->SetCaption(
        texts[entry.InfrastructureMode == Ndis802_11Infrastructure ? ctInfrastructure : ctAdHoc]);
    switch (entry.NetworkTypeInUse) {
    case Ndis802_11DS:
        LblWlMode->SetCaption(texts[ct802B]);
        break;
    case Ndis802_11OFDM5:
        LblWlMode->SetCaption(texts[ct802A]);
        break;
    case Ndis802_11OFDM24:
        LblWlMode->SetCaption(texts[ct802G]);
        break;
    // An unknown type blanks the label, so the text of the previously selected row does not
    // remain.
    default:
        LblWlMode->SetCaption("");
        break;
    }
    LblChannel->SetCaption(AnsiString::Fmt("%d", ChannelOf(entry)));
    LblEncry->SetCaption(GlobalVar.SecurityCodeText(static_cast<int>(entry.Privacy)));
    LblMAC->SetCaption(MacAddressText(entry.MacAddress));
}

// Column 0 shows only the icon, so a click on it does not sort. AlphaSort gets its order from
// LvSiteCompare.
void TFrameSurvey::LvSiteColumnClick(TObject*, TListColumn* Column) {
    if (Column && Column->Index() > 0)
        LvSite->AlphaSort();
}

// Channel and signal are compared by number, since as text "11" would come before "6". With Rssi
// -40 against -70, Sign gives 1, and the descending order turns it into -1, so the stronger -40
// comes first.
void TFrameSurvey::LvSiteCompare(TObject*, TListItem* Item1, TListItem* Item2, int, int& Compare) {
    const NDIS_WLAN_BSSID_EX* e1 = EntryOf(Item1);
    const NDIS_WLAN_BSSID_EX* e2 = EntryOf(Item2);
    const int column = LvSite->SortColunm();
    if (column <= 0) {
        Compare = CompareText(Item1->Caption(), Item2->Caption());
    } else if (column == 2 && e1 && e2) {
        // As unsigned, a negative channel would become a very large number and sort after the real
        // ones in ascending order.
        const auto c1 = static_cast<unsigned>(ChannelOf(*e1));
        const auto c2 = static_cast<unsigned>(ChannelOf(*e2));
        Compare = Sign(c1 == c2, c1 < c2);
    } else if (column == 3 && e1 && e2) {
        Compare = Sign(e1->Rssi == e2->Rssi, e1->Rssi < e2->Rssi);
    } else {
        // Column 0 is the item's caption, so the sub-items are one behind: the SSID in column 1 is
        // string 0.
        Compare = CompareText(Item1->SubItems()->Strings(column - 1),
                              Item2->SubItems()->Strings(column - 1));
    }
    Compare *= LvSite->Increase() ? 1 : -1;
}

// Keeps LastStatus in step with the link and repaints only when the BSSID changes. Its other
// fields therefore date from the last such change.
void TFrameSurvey::TrackAssociated() {
    if (Adapter->EnableZeroCfg)
        return;
    WLStatus status{};
    Adapter->GetStatus(&status);
    // Without a link the status is zeroed, so losing the connection also counts as a change of
    // BSSID and removes the row's mark.
    if (status.MediaState == NdisMediaStateDisconnected)
        status = WLStatus{};
    if (std::memcmp(status.Bssid, LastStatus.Bssid, sizeof status.Bssid) != 0) {
        LastStatus = status;
        LvSite->Repaint();
    }
}

void TFrameSurvey::LvSiteCustomDrawItem(TCustomListView*, TListItem* Item, TCustomDrawState,
                                        bool& DefaultDraw) {
    // The list still draws the row itself; only the background colour changes. A zeroed LastStatus
    // matches no row with a nonzero address.
    DefaultDraw = true;
    const NDIS_WLAN_BSSID_EX* entry = EntryOf(Item);
    if (entry && std::memcmp(entry->MacAddress, LastStatus.Bssid, sizeof entry->MacAddress) == 0)
        LvSite->Canvas()->Brush()->SetColor(kInUseRowColor);
}

// Builds a profile from the selected entry, then either hands it to the wizard or connects at
// once. Nothing happens without a selected row or an adapter, or while the system service is in
// charge.
void TFrameSurvey::BtnConnectClick(TObject*) {
    if (LvSite->CanFocus())
        LvSite->SetFocus();
    const NDIS_WLAN_BSSID_EX* entry = EntryOf(LvSite->Selected());
    if (!entry || !Adapter || ZeroCfgOn)
        return;
    WLProfile profile{};
    Adapter->SiteToProfile(*entry, profile);
    // Connecting it as an open network would be wrong: nothing is applied.
    if (RefuseUnsupportedSiteSecurity(this, *entry, profile))
        return;
    // A surveyed network has no stored profile name, so both name fields get the same placeholder
    // before the profile is shared.
    SetTextField(profile.ProfileName, kEditingProfile);
    SetTextField(profile.NI.sz_CurProfile, kEditingProfile);
    // GlobalVar.EditProf carries the profile onwards, so it must be filled before the main form is
    // notified or Connect is called.
    GlobalVar.EditProf = profile;
    // A secured network still needs its key, so the page stops here without connecting. An open
    // one goes straight to Connect and then to the link page.
    if (profile.EncryptionMethod != stNone) {
        SendToMainForm(ncProfilePage, pfFromSurvey);
        return;
    }
    Adapter->Connect(GlobalVar.EditProf);
    PostToParentForm(this, ncShowPage, pgLinkInfo);
}
