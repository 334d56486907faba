/*
 * Runs the wizard page that edits a profile's name, SSID and network type and can take them over
 * from a scanned network. Entering copies the shared GlobalVar.EditProf into the controls; leaving
 * forward checks the controls and writes them back, so typed text reaches the profile only on that
 * step. A scan clears the list, starts a timer and fills the list when the timer fires. Adapter is
 * set by a station attach and cleared by ResetPage, and scanning, site selection and the
 * duplicate-name check need it.
 */
#include "ui/wizard/UFrameNetType.h"

#include "core/UNICAdapter.h"
#include "core/Udebug.h"
#include "core/Udefine.h"
#include "ui/PageKit.h"
#include "ui/SiteSecurity.h"
#include "ui/UFormMsgBox.h"
#include "ui/UFormRes.h"
#include "ui/pages/StoreMessage.h"

#include <cstring>

namespace {

const char* const kSection = "FrameNetType";
// The name of the profile the wizard edits before it is stored.
const char* const kEditingProfileName = "(EditingProfile)";
// Milliseconds from the start of a survey to the single reading of its results. Networks do not
// appear one by one; the list is filled in one go after 3 seconds.
constexpr unsigned kSurveyDelay = 3000;

// An SSID is counted, not null-terminated, so the length must be passed along. It is capped at the
// array size: a reported length of 40 in the 32-byte array yields 32 bytes instead of reading past
// the end.
AnsiString SiteSsid(const NDIS_WLAN_BSSID_EX& entry) {
    const std::size_t length = std::min<std::size_t>(entry.Ssid.SsidLength, sizeof entry.Ssid.Ssid);
    return AnsiString(reinterpret_cast<const char*>(entry.Ssid.Ssid), static_cast<int>(length));
}

// Two independent bits make the image index: 0 is infrastructure without privacy, 1 ad hoc
// without, 2 infrastructure with privacy, 3 ad hoc with it. The images in ImgsType must keep this
// order.
int SiteIconIndex(const NDIS_WLAN_BSSID_EX& entry) {
    return (entry.InfrastructureMode != Ndis802_11Infrastructure ? 1 : 0) +
           (entry.Privacy != 0 ? 2 : 0);
}

} // namespace

TFrameNetType::TFrameNetType(TComponent* AOwner) : TSkinnedPage(AOwner) {
    SetName("FrameNetType");
    CreateControls();
}

// The list is emptied while rows_ still exists. Members are destroyed before the base class, so
// rows left in place could outlive the entries they refer to.
TFrameNetType::~TFrameNetType() {
    ClearSiteList();
}

TEllipsisLabel* TFrameNetType::AddLabel(const char* name, int left, int top, int width,
                                        const char* caption, bool bold) {
    return AddPageLabel(this, name, left, top, width, 13, caption,
                        bold ? PageLabelKind::Caption : PageLabelKind::Value, LabelEnd::Ellipsis);
}

// Called once from the constructor, so the controls exist before the host binds its handlers.
// BtnNext and BtnExit get no handler here because the wizard host supplies them.
void TFrameNetType::CreateControls() {
    LbEdtMode = AddPageLabel(this, "LbEdtMode", 33, 44, 289, 16, "Add New Profile",
                             PageLabelKind::Title, LabelEnd::Ellipsis);
    LbName = AddLabel("LbName", 46, 79, 83, "Profile Name", true);
    LbSSID = AddLabel("LbSSID", 46, 100, 83, "SSID", true);
    LbNetType = AddLabel("LbNetType", 46, 142, 275, "Network Type", true);

    RBtnInfra = new TRadioButton(this);
    RBtnInfra->SetName("RBtnInfra");
    RBtnInfra->SetParent(this);
    RBtnInfra->SetBounds(46, 162, 14, 17);
    LbInfra = AddLabel("LbInfra", 61, 163, 87, "Infrastructure", true);
    LblInfra = AddLabel("LblInfra", 148, 163, 173, "-- Connect to an Access Point", false);
    RBtnAdHoc = new TRadioButton(this);
    RBtnAdHoc->SetName("RBtnAdHoc");
    RBtnAdHoc->SetParent(this);
    RBtnAdHoc->SetBounds(46, 183, 14, 17);
    LbAdHoc = AddLabel("LbAdHoc", 61, 184, 47, "Ad-Hoc", true);
    LblAdHoc = AddLabel("LblAdHoc", 108, 184, 212, "-- Connect directly to other computers", false);
    LbInfra->OnClick = [this](TObject* sender) { LbInfraClick(sender); };
    LbAdHoc->OnClick = [this](TObject* sender) { LbAdHocClick(sender); };

    EdtName = new TEdit(this);
    EdtName->SetName("EdtName");
    EdtName->SetParent(this);
    EdtName->SetBounds(132, 75, 133, 21);
    EdtName->SetMaxLength(32);
    EdtSSID = new TEdit(this);
    EdtSSID->SetName("EdtSSID");
    EdtSSID->SetParent(this);
    EdtSSID->SetBounds(132, 96, 133, 21);
    EdtSSID->SetMaxLength(32);

    LbScan = AddPageLabel(this, "LbScan", 366, 44, 87, 16, "Scan Info", PageLabelKind::SideTitle,
                          LabelEnd::Ellipsis);
    LvSite = new TSortLv(this);
    LvSite->SetName("LvSite");
    LvSite->SetParent(this);
    LvSite->SetBounds(361, 73, 204, 137);
    LvSite->SetViewStyle(vsReport);
    LvSite->SetRowSelect(true);
    LvSite->SetReadOnly(true);
    LvSite->SetGridLines(true);
    // The first column has no caption and carries only the row's icon. The SSID therefore sits in
    // column 1, which is sub-item 0 of a row.
    LvSite->Columns()->Add()->SetWidth(46);
    TListColumn* ssidColumn = LvSite->Columns()->Add();
    ssidColumn->SetCaption("SSID");
    ssidColumn->SetWidth(138);
    ssidColumn->SetAlignment(taCenter);
    LvSite->SetSortColumn(1);
    LvSite->SetSkipSort1(0);
    LvSite->OnColumnClick = [this](TObject* s, TListColumn* c) { LvSiteColumnClick(s, c); };
    LvSite->OnCompare = [this](TObject* s, TListItem* a, TListItem* b, int d, int& r) {
        LvSiteCompare(s, a, b, d, r);
    };
    LvSite->OnCustomDrawItem = [this](TCustomListView* s, TListItem* i, TCustomDrawState st,
                                      bool& draw) { LvSiteCustomDrawItem(s, i, st, draw); };
    LvSite->OnSelectItem = [this](TObject* s, TListItem* i, bool on) {
        LvSiteSelectItem(s, i, on);
    };

    // Lies over the list as a notice while a survey runs, centred across it: 412 + 102 / 2 and 361
    // + 204 / 2 both give 463.
    PlSearch = new TPanel(this);
    PlSearch->SetName("PlSearch");
    PlSearch->SetParent(this);
    PlSearch->SetBounds(412, 96, 102, 17);
    PlSearch->SetBevelOuter(bvNone);
    PlSearch->SetColor(clWhite);
    PlSearch->SetCaption("Search");
    PlSearch->SetVisible(false);

    BtnNext = AddPageButton(this, "BtnNext", 193, 247);
    BtnExit = AddPageButton(this, "BtnExit", 259, 247);
    BtnScan = AddPageButton(this, "BtnScan", 443, 223);
    BtnSelect = AddPageButton(this, "BtnSelect", 509, 223);
    BtnScan->OnClick = [this](TObject* sender) { BtnScanClick(sender); };
    BtnSelect->OnClick = [this](TObject* sender) { BtnSelectClick(sender); };

    TimerSurvey = new TTimer(this);
    TimerSurvey->SetName("TimerSurvey");
    // Stays off until a survey arms it; the handler switches it off again, so each start gives one
    // tick.
    TimerSurvey->SetEnabled(false);
    TimerSurvey->SetInterval(kSurveyDelay);
    TimerSurvey->OnTimer = [this](TObject* sender) { TimerSurveyTimer(sender); };
}

void TFrameNetType::InitPage() {
    LoadTexts(kSection);
    if (FormRes) {
        ImgBG->SetPicture(FormRes->ImgFrProfile->Picture());
        SkinPageButton(BtnNext, FormRes->ImgBtnNext, FormRes->ImgBtnNextOn);
        SkinPageButton(BtnExit, FormRes->ImgBtnExit, FormRes->ImgBtnExitOn);
        SkinPageButton(BtnScan, FormRes->ImgBtnScan, FormRes->ImgBtnScanOn);
        SkinPageButton(BtnSelect, FormRes->ImgBtnSelect, FormRes->ImgBtnSelectOn);
        LvSite->SetSmallImages(FormRes->ImgsType);
        for (TControl* caption : {LbName, LbSSID, LbNetType})
            AddMarkImage(caption, FormRes->ImgMark);
    }
    // 321 is the right edge used by the layout above: 46 + 275 for the heading and 148 + 173 for
    // the infrastructure text.
    AlignLabelPair(LbInfra, LblInfra, 321);
    AlignLabelPair(LbAdHoc, LblAdHoc, 321);
    AlignButtonsRight({BtnNext, BtnExit}, 317);
    AlignButtonsRight({BtnScan, BtnSelect}, 559);
    ResetPage();
    TSkinnedPage::InitPage();
}

void TFrameNetType::DonePage() {
    ClearSiteList();
    TSkinnedPage::DonePage();
}

// Stopping the timer comes first, so no pending tick fills the list after it was cleared. Scan and
// select stay disabled until a later survey tick and a selected row enable them.
void TFrameNetType::ResetPage() {
    TimerSurvey->SetEnabled(false);
    linkStatus_ = WLStatus{};
    ClearSiteList();
    BtnScan->SetEnabled(false);
    BtnSelect->SetEnabled(false);
    PlSearch->SetVisible(false);
    EdtName->SetText("");
    EdtSSID->SetText("");
    Adapter = nullptr;
    TSkinnedPage::ResetPage();
}

bool TFrameNetType::EnterPage(TPropertyPageFrame* from, int kind, int param) {
    // A forward entry refreshes the list. BtnScan is disabled while a survey is waiting for its
    // tick, so a running one is not restarted, and coming back to the page keeps the rows already
    // found.
    if (kind == pdForward && Adapter && BtnScan->Enabled())
        BtnScanClick(BtnScan);
    flags_ = param;
    LbEdtMode->SetCaption((param & pfEdit)
                              ? GlobalVar.TextRead(kSection, "LbEdt", "Edit Profile")
                              : GlobalVar.TextRead(kSection, "LbAdd", "Add New Profile"));
    const WLProfile& profile = GlobalVar.EditProf;
    EdtName->SetText(AnsiString::FromField(profile.ProfileName, sizeof profile.ProfileName));
    EdtSSID->SetText(AnsiString::FromField(profile.Ssid1, sizeof profile.Ssid1));
    if (profile.NetworkMode == Ndis802_11Infrastructure)
        RBtnInfra->SetChecked(true);
    else
        RBtnAdHoc->SetChecked(true);
    return TSkinnedPage::EnterPage(from, kind, param);
}

// Only a forward step checks and stores; going back skips both. Returning false keeps the wizard
// on this page. NetworkMode must be stored here because the host reads it right afterwards to pick
// the next page.
bool TFrameNetType::LeavePage(TPropertyPageFrame* to, int kind, int param) {
    if (kind == pdForward) {
        // Shortened before the check, so the name is tested in the form that is then copied.
        const AnsiString name = EdtName->Text().LeftBytes(64);
        if (!CheckProfileName(name))
            return false;
        const AnsiString ssid = EdtSSID->Text().LeftBytes(32);
        if (ssid.IsEmpty()) {
            RefuseWith("ErEmySSID", "SSID can't be empty!");
            return false;
        }
        WLProfile& profile = GlobalVar.EditProf;
        name.CopyToField(profile.ProfileName, sizeof profile.ProfileName);
        name.CopyToField(profile.NI.sz_CurProfile, sizeof profile.NI.sz_CurProfile);
        ssid.CopyToField(profile.Ssid1, sizeof profile.Ssid1);
        profile.NetworkMode = RBtnInfra->Checked() ? Ndis802_11Infrastructure : Ndis802_11IBSS;
        // The settings that belong to the other network type go back to the adapter's values. This
        // also replaces what a selected site brought: its ad hoc band and channel for
        // infrastructure, its ABGMode for ad hoc. Without an adapter they stay as they are.
        if (Adapter) {
            if (profile.NetworkMode == Ndis802_11Infrastructure) {
                profile.AdHocBand = Adapter->DefProf.AdHocBand;
                profile.Channel = Adapter->DefProf.Channel;
            } else {
                profile.ABGMode = Adapter->SupportMode;
            }
        }
    }
    return TSkinnedPage::LeavePage(to, kind, param);
}

// Other kinds of attach leave the page's own state alone, but the base class is told about each of
// them.
void TFrameNetType::AttachAdapter(CNICAdapter* adapter, int kind, int operateMode) {
    if (IsStationAttach(adapter, kind, operateMode))
        BeginSurvey(adapter);
    else if (kind == akDetach)
        ResetPage();
    TSkinnedPage::AttachAdapter(adapter, kind, operateMode);
}

void TFrameNetType::AdapterNotify(CNICAdapter* adapter, int code, int param) {
    if (Adapter && code == ncStatus)
        UpdateCurrentBss();
    TSkinnedPage::AdapterNotify(adapter, code, param);
}

void TFrameNetType::LbInfraClick(TObject*) {
    RBtnInfra->SetChecked(true);
}

void TFrameNetType::LbAdHocClick(TObject*) {
    RBtnAdHoc->SetChecked(true);
}

// The arguments are ignored and the list itself is asked, because the event also comes for a row
// that loses its selection.
void TFrameNetType::LvSiteSelectItem(TObject*, TListItem*, bool) {
    BtnSelect->SetEnabled(LvSite->Selected() != nullptr);
}

void TFrameNetType::LvSiteColumnClick(TObject*, TListColumn* Column) {
    if (Column && Column->Index() > 0)
        LvSite->AlphaSort();
}

// Sort column 1 reads sub-item 0, and column 0 or below reads the caption. A row without that
// sub-item compares as empty text. CompareText ignores case, and the sign is turned for descending
// order.
void TFrameNetType::LvSiteCompare(TObject*, TListItem* Item1, TListItem* Item2, int, int& Compare) {
    const int column = LvSite->SortColunm();
    auto key = [column](TListItem* item) {
        if (column <= 0)
            return item->Caption();
        TListSubItems* sub = item->SubItems();
        return column - 1 < sub->Count() ? sub->Strings(column - 1) : AnsiString();
    };
    Compare = CompareText(key(Item1), key(Item2));
    if (!LvSite->Increase())
        Compare = -Compare;
}

void TFrameNetType::LvSiteCustomDrawItem(TCustomListView* Sender, TListItem* Item, TCustomDrawState,
                                         bool& DefaultDraw) {
    DefaultDraw = true;
    const NDIS_WLAN_BSSID_EX* entry = EntryOf(Item);
    // The row whose MAC address equals the BSSID of the current link is coloured. linkStatus_
    // changes only in ResetPage and UpdateCurrentBss.
    if (entry && std::memcmp(entry->MacAddress, linkStatus_.Bssid, 6) == 0)
        Sender->Canvas()->Brush()->SetColor(kInUseRowColor);
}

// Unlike BtnScanClick, this does not ask the adapter for a scan; it only waits out the delay and
// then reads the adapter's site list.
void TFrameNetType::BeginSurvey(CNICAdapter* adapter) {
    Adapter = adapter;
    TimerSurvey->SetEnabled(true);
    PlSearch->SetVisible(true);
}

void TFrameNetType::BtnScanClick(TObject*) {
    if (!Adapter)
        return;
    // Disabled until the tick, so a second scan cannot be started by the button while this one is
    // waiting.
    BtnScan->SetEnabled(false);
    ClearSiteList();
    PlSearch->SetVisible(true);
    Adapter->StartSiteSurvey();
    TimerSurvey->SetEnabled(true);
}

void TFrameNetType::TimerSurveyTimer(TObject*) {
    // Switching off first makes the timer fire once per survey. The notice and the button are
    // restored even when there is no adapter to read from.
    TimerSurvey->SetEnabled(false);
    if (Adapter) {
        TSiteList entries;
        Adapter->GetSiteList(entries);
        FillSiteList(entries);
    }
    PlSearch->SetVisible(false);
    BtnScan->SetEnabled(true);
}

// Appends to the rows already there; clearing is left to ResetPage and BtnScanClick. Adopt ties
// each entry to its row, which is how EntryOf finds it later for drawing and selection.
void TFrameNetType::FillSiteList(const std::vector<NDIS_WLAN_BSSID_EX>& entries) {
    for (const NDIS_WLAN_BSSID_EX& entry : entries) {
        TListItem* row = LvSite->Items()->Add();
        row->SubItems()->Add(SiteSsid(entry));
        row->SetImageIndex(SiteIconIndex(entry));
        rows_.Adopt(row, entry);
    }
    LvSite->AlphaSort();
}

// Rows go before their entries. In the reverse order a repaint in between could follow a row to an
// entry that is already gone.
void TFrameNetType::ClearSiteList() {
    LvSite->Clear();
    rows_.Clear();
}

const NDIS_WLAN_BSSID_EX* TFrameNetType::EntryOf(const TListItem* item) {
    return TOwnedRows<NDIS_WLAN_BSSID_EX>::Of(item);
}

// Needs a non-null Adapter, which AdapterNotify checks. The list is redrawn only when the BSSID
// changes, so frequent status notices do not cause repaints.
void TFrameNetType::UpdateCurrentBss() {
    WLStatus status{};
    Adapter->GetStatus(&status);
    // Cleared so that a BSSID still reported after the link dropped does not keep its row
    // coloured.
    if (status.MediaState == NdisMediaStateDisconnected)
        status = WLStatus{};
    if (std::memcmp(status.Bssid, linkStatus_.Bssid, sizeof status.Bssid) != 0) {
        linkStatus_ = status;
        LvSite->Invalidate();
    }
}

void TFrameNetType::BtnSelectClick(TObject*) {
    const NDIS_WLAN_BSSID_EX* entry = EntryOf(LvSite->Selected());
    if (!Adapter || !entry)
        return;
    WLProfile site{};
    Adapter->SiteToProfile(*entry, site);
    // Taken over, it would make the profile open: the profile stays as it is.
    if (RefuseUnsupportedSiteSecurity(this, *entry, site))
        return;
    // Only what describes the network itself is taken over: the edited
    // profile keeps its own address block, rate, preamble and power.
    WLProfile& profile = GlobalVar.EditProf;
    std::memcpy(profile.Ssid1, site.Ssid1, sizeof profile.Ssid1);
    profile.NetworkMode = site.NetworkMode;
    profile.ABGMode = site.ABGMode;
    profile.AdHocBand = site.AdHocBand;
    profile.Channel = site.Channel;
    // The clearing must come before the site's values are written, since run afterwards it could
    // wipe them.
    CQVGlobalVar::ClearSecurity(&profile);
    profile.EncryptionMethod = site.EncryptionMethod;
    profile.WPAEncryptionType = site.WPAEncryptionType;
    profile.WEPEncryptionLevel = site.WEPEncryptionLevel;
    // The controls must follow the profile, because LeavePage stores from the controls and would
    // otherwise put the old SSID and network type back. The profile name is left to the user.
    EdtSSID->SetText(AnsiString::FromField(profile.Ssid1, sizeof profile.Ssid1));
    if (profile.NetworkMode == Ndis802_11Infrastructure)
        RBtnInfra->SetChecked(true);
    else
        RBtnAdHoc->SetChecked(true);
}

// The checks run from empty to reserved to duplicate, and the first that fails shows its message.
// Without an adapter only the empty and the editing names are refused.
bool TFrameNetType::CheckProfileName(const AnsiString& name) {
    if (name.IsEmpty()) {
        RefuseWith("ErEmyProfName", "Profile Name can't be empty!");
        return false;
    }
    const char* const systemText =
        "This profile name is used by the system. Please enter a different name.";
    if (name == kEditingProfileName || (Adapter && name == Adapter->DefAPProfName)) {
        RefuseWith("ErSysProfName", systemText);
        return false;
    }
    // Editing "Home" and keeping "Home" passes although it exists; adding a new profile called
    // "Home" is refused. EntryName counts only with pfEdit set.
    const bool keepsItsName = (flags_ & pfEdit) && name == EntryName;
    if (Adapter && Adapter->IsProfileExist(name) && !keepsItsName) {
        // Not listed, so "already exists" would make no sense to the user.
        if (Adapter->IsProfileUnread(name)) {
            GlobalVar.ShowMsgBox(this, UnreadNameText(name), MB_ICONEXCLAMATION);
            return false;
        }
        const AnsiString templ = GlobalVar.TextRead(
            "Message", "ErSamProfName", "%s already exists. Please enter another name.");
        GlobalVar.ShowMsgBox(this, FillPlaceholder(templ, "'" + name + "'"), MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

void TFrameNetType::RefuseWith(const char* key, const char* text) {
    ShowPageMessage(this, key, text, MB_ICONEXCLAMATION);
}
