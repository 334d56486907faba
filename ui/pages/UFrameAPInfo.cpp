// TFrameAPInfo: controls, status values and the station list.

#include "ui/pages/UFrameAPInfo.h"

#include "core/Udebug.h"
#include "core/Udefine.h"
#include "core/WLRecords.h"
#include "ui/PageKit.h"
#include "ui/UFormRes.h"
#include "ui/pages/DataRate.h"

#include <array>
#include <utility>

namespace {

// Shows the state of a running access point and keeps a sorted list of its stations. Each ncStatus
// notice leads through AdapterNotify to UpdateStatus, which fetches fresh data and either shows it
// with ShowStatus or, while the display is held, stores it in held_ for ShowHeldStatus to replay.
// An ncApplyStart for an AP profile clears the values and sets RenewPending, which the next status
// that is not disconnected uses up for one IP renewal. ShowStatus ends by merging the station list
// into the existing rows.
constexpr int kValueRightEdge = 321;
constexpr int kRefreshRightEdge = 567;

} // namespace

TFrameAPInfo::TFrameAPInfo(TComponent* AOwner) : TSkinnedPage(AOwner) {
    LbStatus = AddPageLabel(this, "LbStatus", 33, 44, 289, 16, "Status", PageLabelKind::Title);
    LbAssoc = AddPageLabel(this, "LbAssoc", 366, 44, 123, 16, "Association List",
                           PageLabelKind::SideTitle);

    const PageLabelPair pairs[] = {
        {&LbSSID, "LbSSID", &LblSSID, "LblSSID", 79, "SSID:"},
        {&LbChannel, "LbChannel", &LblChannel, "LblChannel", 100, "Current Channel:"},
        {&LbTxRate, "LbTxRate", &LblTxRate, "LblTxRate", 121, "Transmission Rate:"},
        {&LbSecurity, "LbSecurity", &LblSecurity, "LblSecurity", 142, "Security:"},
        {&LbMAC, "LbMAC", &LblMAC, "LblMAC", 163, "MAC:"},
        {&LbPower, "LbPower", &LblPower, "LblPower", 184, "Output Power:"},
        {&LbIP, "LbIP", &LblIP, "LblIP", 205, "IP Address"},
    };
    AddLabelPairs(this, pairs, {46, 120, 166, kValueRightEdge - 166});

    CreateList();

    BtnRefresh = AddPageButton(this, "BtnRefresh", kRefreshRightEdge - 68, 245, 68, 21);
    BtnRefresh->OnClick = [this](TObject* sender) { BtnRefreshClick(sender); };
}

void TFrameAPInfo::CreateList() {
    LvMAC = new TSortLv(this);
    LvMAC->SetName("LvMAC");
    LvMAC->SetParent(this);
    LvMAC->SetBounds(360, 72, 205, 160);
    LvMAC->SetViewStyle(vsReport);
    LvMAC->SetGridLines(true);
    LvMAC->SetRowSelect(true);
    LvMAC->SetReadOnly(true);
    LvMAC->Font()->SetName("Tahoma");
    LvMAC->Font()->SetHeight(-11);
    // Column 0 has no width and carries only empty captions. The address is sub-item 0, shown in
    // column 1, where it can be centred; a Windows report list keeps column 0 left-aligned.
    TListColumn* const first = LvMAC->Columns()->Add();
    first->SetWidth(0);
    TListColumn* const address = LvMAC->Columns()->Add();
    address->SetCaption("MAC Address");
    address->SetWidth(200);
    address->SetAlignment(taCenter);
    // Column 1 is the address. SortLv1Compare subtracts one from it to reach sub-item 0.
    LvMAC->SetSortColumn(1);
    LvMAC->SetSkipSort1(0);
    LvMAC->SetIncrease(true);
    LvMAC->OnColumnClick = [this](TObject* sender, TListColumn* column) {
        SortLv1ColumnClick(sender, column);
    };
    LvMAC->OnCompare = [this](TObject* sender, TListItem* a, TListItem* b, int data, int& compare) {
        SortLv1Compare(sender, a, b, data, compare);
    };
}

void TFrameAPInfo::InitPage() {
    LoadTexts("FrameAPInfo");
    if (FormRes) {
        ImgBG->SetPicture(FormRes->ImgFrAPInfo->Picture());
        SkinPageButton(BtnRefresh, FormRes->ImgBtnRefresh, FormRes->ImgBtnRefreshOn);
        LvMAC->SetSmallImages(FormRes->ImgsNull);
        for (TEllipsisLabel* caption :
             {LbSSID, LbChannel, LbTxRate, LbSecurity, LbMAC, LbPower, LbIP})
            AddMarkImage(caption, FormRes->ImgMark);
    }
    // The pairs are aligned after LoadTexts, since a translated caption can differ in width from
    // the one set in the constructor.
    AlignLabelPair(LbSSID, LblSSID, kValueRightEdge);
    AlignLabelPair(LbChannel, LblChannel, kValueRightEdge);
    AlignLabelPair(LbTxRate, LblTxRate, kValueRightEdge);
    AlignLabelPair(LbSecurity, LblSecurity, kValueRightEdge);
    AlignLabelPair(LbMAC, LblMAC, kValueRightEdge);
    AlignLabelPair(LbPower, LblPower, kValueRightEdge);
    AlignLabelPair(LbIP, LblIP, kValueRightEdge);
    // Computed again from the width the skin left: 68 gives 567 - 68 = 499, and a wider button
    // starts further left with the same right edge.
    BtnRefresh->SetLeft(kRefreshRightEdge - BtnRefresh->Width());
    ResetPage();
    TPropertyPageFrame::InitPage();
}

void TFrameAPInfo::ClearValues() {
    for (TEllipsisLabel* value :
         {LblSSID, LblChannel, LblTxRate, LblSecurity, LblMAC, LblPower, LblIP})
        value->SetCaption("");
    LvMAC->Items()->Clear();
    held_ = HeldStatus{}; // nothing held is shown over a clear page
}

void TFrameAPInfo::ClearShownValues() {
    if (!StatusDisplayHeld()) {
        ClearValues();
        return;
    }
    // Anything held before the clear is out of date, so it is dropped and only the clear is noted.
    // A status that arrives later is added to this record and shown after the clear.
    held_ = HeldStatus{};
    held_.cleared = true;
}

void TFrameAPInfo::ResetPage() {
    BtnRefresh->SetEnabled(false);
    ClearValues();
    // A reset also gives up a renewal still waiting for its access point.
    RenewPending = false;
    TPropertyPageFrame::ResetPage();
}

void TFrameAPInfo::AttachAdapter(CNICAdapter* adapter, int kind, int operateMode) {
    if (HoldAPEngine(Adapter, adapter, kind, operateMode))
        SetAdapter(adapter);
    TPropertyPageFrame::AttachAdapter(adapter, kind, operateMode);
}

void TFrameAPInfo::AdapterNotify(CNICAdapter* adapter, int code, int param) {
    // UpdateStatus uses Adapter without a check of its own and relies on this one.
    if (Adapter == nullptr)
        return;
    switch (code) {
    case ncStatus:
        UpdateStatus();
        break;
    case ncApplyStart:
        if (IsAPKind(param))
            ResetForApply();
        break;
    case ncZeroCfg:
        SetWZCMode(param == 1);
        break;
    default:
        break;
    }
    TPropertyPageFrame::AdapterNotify(adapter, code, param);
}

// Fills in no values. They appear with the next ncStatus notice.
void TFrameAPInfo::SetAdapter(CNICAdapter* adapter) {
    Adapter = adapter;
    BtnRefresh->SetEnabled(!Adapter->EnableZeroCfg);
}

void TFrameAPInfo::SetWZCMode(bool on) {
    if (on)
        ResetPage();
    else
        BtnRefresh->SetEnabled(true);
}

// Connects only with an engine present, the InitConnect setting on and the first AP profile
// readable. The profile is the one already loaded in GlobalVar.APProf.
void TFrameAPInfo::InitConnect() {
    if (Adapter == nullptr)
        return;
    if (!Adapter->ReadSet(NICKey::InitConnect))
        return;
    // The AP profile first in the order did not read this time: the one
    // loaded in its place (another, or the default) is not the user's choice.
    if (Adapter->StartProfileUnreadable(pkAP))
        return;
    DebugLog("Connect last => %s", TextField(GlobalVar.APProf.ProfileName).c_str());
    Adapter->Connect(GlobalVar.APProf);
}

void TFrameAPInfo::ResetForApply() {
    // ClearShownValues leaves this flag alone, whereas ResetPage would take it back and the
    // renewal would be lost.
    RenewPending = true;
    ClearShownValues();
}

void TFrameAPInfo::UpdateStatus() {
    if (Adapter->EnableZeroCfg)
        return;
    WLStatus status{};
    Adapter->GetStatus(&status);
    NetworkInfo info{};
    Adapter->GetNetInfo(&info);
    // A stopped access point has no values and no stations to show.
    if (status.MediaState == NdisMediaStateDisconnected) {
        ClearShownValues();
        return;
    }
    if (RenewPending) {
        // Cleared before the call and whatever the setting says, so one apply leads to one renewal
        // at most. This happens even while the display is held.
        RenewPending = false;
        if (Adapter->ReadSet(NICKey::AutoRenewIP))
            Adapter->IPConfig(ipRelease | ipRenew);
    }
    if (!StatusDisplayHeld()) {
        ShowStatus(status, info);
        return;
    }
    held_.running = true;
    held_.status = status;
    held_.info = info;
    // Keeps the last level that has a text, as the visible page would: with levels 2 and then 7,
    // the label would still show the text for 2, so 2 is what gets held.
    if (status.TxPowerLevel >= 0 && status.TxPowerLevel <= 3)
        held_.powerLevel = status.TxPowerLevel;
}

void TFrameAPInfo::ShowHeldStatus() {
    // Taken out of held_ first, because ClearValues empties held_ and would otherwise wipe the
    // status that is to be shown after the clear.
    const HeldStatus held = std::exchange(held_, HeldStatus{});
    if (held.cleared)
        ClearValues();
    if (!held.running)
        return;
    WLStatus shown = held.status;
    shown.TxPowerLevel = held.powerLevel; // -1 again when none had a text
    ShowStatus(shown, held.info);
}

void TFrameAPInfo::ShowStatus(const WLStatus& status, const NetworkInfo& info) {
    LblSSID->SetCaption(SsidText(status.Ssid));
    const auto channel = static_cast<std::uint32_t>(Adapter->FrequencyToChannel(status.Frequency));
    LblChannel->SetCaption(AnsiString::Fmt("%lu", static_cast<unsigned long>(channel)));
    LblTxRate->SetCaption(HalfMbpsText(status.TxRate));
    LblSecurity->SetCaption(GlobalVar.EncryptText(status.EncryptionMethod));
    LblMAC->SetCaption(Adapter->MacAddr);
    static constexpr CommonTextIndex powerTexts[] = {ctPowerLv0, ctPowerLv1, ctPowerLv2,
                                                     ctPowerLv3};
    // A level outside 0 to 3 has no text and leaves the caption as it was.
    if (status.TxPowerLevel >= 0 && status.TxPowerLevel <= 3)
        LblPower->SetCaption(GlobalVar.CommonStr[powerTexts[status.TxPowerLevel]]);
    std::array<char, kIPTextSize> ip{};
    Adapter->IPDataToStr(info.IpAddr, ip.data());
    // Ends the text inside the buffer even if the conversion filled it to the last byte.
    ip.back() = '\0';
    const AnsiString ipText(ip.data());
    LblIP->SetCaption(ipText.IsEmpty() ? AnsiString("0.0.0.0") : ipText);
    UpdateStationList();
}

// Compares texts, so the rows must be written with the same MacAddressText that is used here.
int TFrameAPInfo::FindMac(const AnsiString& text, const TStationList& list) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (MacAddressText(list[i]) == text)
            return static_cast<int>(i);
    return -1;
}

void TFrameAPInfo::UpdateStationList() {
    TStationList stations;
    Adapter->GetStationList(stations);
    // Rows of stations still there keep their place; rows of stations that
    // left go; new stations are appended; then the whole list is sorted.
    TListItems* const rows = LvMAC->Items();
    // Runs from the last row up, so that deleting one does not shift the rows still to be visited.
    for (int row = rows->Count() - 1; row >= 0; --row) {
        TListItem* const item = rows->Item(row);
        const AnsiString text = item->SubItems()->Count() > 0 ? item->SubItems()->Strings(0) : "";
        const int found = FindMac(text, stations);
        if (found < 0)
            rows->Delete(row);
        else
            stations.erase(stations.begin() + found);
    }
    for (const TMacAddress& station : stations) {
        TListItem* const item = rows->Add();
        item->SetCaption("");
        item->SubItems()->Add(MacAddressText(station));
        item->SetImageIndex(-1);
    }
    LvMAC->AlphaSort();
}

void TFrameAPInfo::BtnRefreshClick(TObject*) {
    // Only empties the list. The rows return when the next status is shown, as UpdateStationList
    // then finds every station new.
    LvMAC->Items()->Clear();
}

void TFrameAPInfo::SortLv1ColumnClick(TObject*, TListColumn* Column) {
    // The hidden column 0 has nothing to sort by.
    if (Column != nullptr && Column->Index() > 0)
        LvMAC->AlphaSort();
}

void TFrameAPInfo::SortLv1Compare(TObject*, TListItem* Item1, TListItem* Item2, int, int& Compare) {
    const int column = LvMAC->SortColunm();
    if (column <= 0) {
        Compare = CompareText(Item1->Caption(), Item2->Caption());
    } else if (column - 1 < Item1->SubItems()->Count()) {
        // A second row without this sub-item is compared as an empty text, which avoids reading
        // past its sub-items.
        const AnsiString& second =
            column - 1 < Item2->SubItems()->Count() ? Item2->SubItems()->Strings(column - 1) : "";
        Compare = CompareText(Item1->SubItems()->Strings(column - 1), second);
    }
    // The comparisons above are written for ascending order; descending order just turns the sign
    // round.
    Compare *= LvMAC->Increase() ? 1 : -1;
}
