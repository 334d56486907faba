// TFrameProfile: the list, its buttons, the wizard's start and the store.

#include "ui/pages/UFrameProfile.h"

#include "core/UNICAdapter.h"
#include "core/Udebug.h"
#include "core/Udefine.h"
#include "core/WLRecords.h"
#include "ui/PageKit.h"
#include "ui/UFormMsgBox.h"
#include "ui/pages/DataRate.h"
#include "ui/pages/ProfileDescription.h"
#include "ui/pages/StoreMessage.h"

#include <cstring>

namespace {

// Keeps the list of station profiles in step with the adapter's store and starts the wizard that
// edits them. FillList gives each row its own copy of a profile, and ProfileOf leads from a row
// back to that copy for the details panel, the buttons and the drawing. Add and Edit put a profile
// into GlobalVar.EditProf and open the wizard; SaveProfile later reads the same record, stores it
// and updates the row. The store is changed before the list, so a refusal leaves the rows as they
// were.
constexpr int kMaxNameSuffix = 9998;

} // namespace

WLProfile* TFrameProfile::ProfileOf(const TListItem* item) {
    return TOwnedRows<WLProfile>::Of(item);
}

void TFrameProfile::ResetPage() {
    FrameProfSet1->SetVisible(false);
    PlProfile->SetVisible(true);
    ClearList();
    ClearProfileInfo();
    BtnAdd->SetEnabled(false);
    ActiveProfile = WLProfile{};
    TPropertyPageFrame::ResetPage();
}

bool TFrameProfile::EnterPage(TPropertyPageFrame* from, int kind, int param) {
    // Coming from the survey, the wizard opens at once with the survey as its return page. If it
    // refuses, the base class is not told and the page counts as not entered.
    if (param & pfFromSurvey) {
        if (!OpenWizard(pgSiteSurvey, param))
            return false;
    } else {
        FrameProfSet1->SetVisible(false);
        PlProfile->SetVisible(true);
    }
    return TPropertyPageFrame::EnterPage(from, kind, param);
}

void TFrameProfile::AttachAdapter(CNICAdapter* adapter, int kind, int operateMode) {
    FrameProfSet1->AttachAdapter(adapter, kind, operateMode);
    if (IsStationAttach(adapter, kind, operateMode)) {
        SetAdapter(adapter);
    } else if (kind == akDetach) {
        // Resets before dropping the pointer; ResetPage itself does not touch Adapter. An attach
        // that is neither station nor detach leaves the list alone.
        ResetPage();
        Adapter = nullptr;
    }
    TPropertyPageFrame::AttachAdapter(adapter, kind, operateMode);
}

void TFrameProfile::AdapterNotify(CNICAdapter* adapter, int code, int param) {
    // Without an engine the notice stops here, for the wizard and the base class too.
    if (!Adapter)
        return;
    FrameProfSet1->AdapterNotify(adapter, code, param);
    if (code == ncZeroCfg)
        SetWZCMode(param == 1);
    else if (code == ncApplyStart && !IsAPKind(param))
        RefreshCurrentProfile();
    TPropertyPageFrame::AdapterNotify(adapter, code, param);
}

void TFrameProfile::SetAdapter(CNICAdapter* adapter) {
    Adapter = adapter;
    ZeroCfgOn = adapter->EnableZeroCfg;
    if (!ZeroCfgOn)
        FillList();
}

void TFrameProfile::ClearList() {
    // Rows go before the records they point to, so no row is left referring to a freed record.
    LvProf->Items()->Clear();
    rows_.Clear();
}

// Appends without clearing, so the list has to be empty on entry; ResetPage sees to that. Adding
// stays possible when the store holds no profile.
void TFrameProfile::FillList() {
    std::vector<WLProfile> profiles;
    Adapter->GetProfileList(pkStation, profiles);
    for (const WLProfile& profile : profiles) {
        TListItem* item = LvProf->Items()->Add();
        rows_.Adopt(item, profile);
        // UpdateItem writes sub-items 0 and 1 by index, so both must exist first.
        item->SubItems()->Add("");
        item->SubItems()->Add("");
        UpdateItem(item);
    }
    LvProf->AlphaSort();
    // Selected after the sort, so the first row in sorted order is the one picked.
    if (LvProf->Items()->Count() > 0) {
        TListItem* first = LvProf->Items()->Item(0);
        LvProf->SetSelected(first);
        first->SetFocused(true);
    }
    if (LvProf->CanFocus() && CanFocus())
        LvProf->SetFocus();
    BtnAdd->SetEnabled(true);
}

void TFrameProfile::UpdateItem(TListItem* item) {
    const WLProfile* profile = ProfileOf(item);
    if (!profile)
        return;
    item->SetCaption("");
    item->SubItems()->SetString(0, TextField(profile->ProfileName));
    item->SubItems()->SetString(1, TextField(profile->Ssid1));
    // Adds two independent choices into an index from 0 to 3: an unencrypted infrastructure
    // profile gives 0, an encrypted one 2, and an encrypted profile of another mode 1 + 2 = 3.
    item->SetImageIndex((profile->NetworkMode == Ndis802_11Infrastructure ? 0 : 1) +
                        (profile->EncryptionMethod != stNone ? 2 : 0));
}

void TFrameProfile::LvProfSelectItem(TObject*, TListItem* Item, bool Selected) {
    const WLProfile* profile = ProfileOf(Item);
    if (Selected && profile)
        ShowProfileInfo(*profile);
    else
        ClearProfileInfo();
}

void TFrameProfile::ShowProfileInfo(const WLProfile& profile) {
    const ProfileDescription description = DescribeProfile(profile, Adapter);
    LblNetType->SetCaption(description.NetType);
    LblWlMode->SetCaption(description.WlMode);
    LblChannel->SetCaption(description.Channel);
    LblSecurity->SetCaption(description.Security);
    LblTxRate->SetCaption(TxRateText(profile.TxRate));
    BtnActivate->SetEnabled(!ZeroCfgOn);
    BtnDelete->SetEnabled(true);
    BtnEdit->SetEnabled(true);
}

void TFrameProfile::ClearProfileInfo() {
    for (TEllipsisLabel* value : {LblNetType, LblWlMode, LblChannel, LblSecurity, LblTxRate})
        value->SetCaption("");
    for (TQVBitmapBtn* button : {BtnActivate, BtnDelete, BtnEdit})
        button->SetEnabled(false);
}

void TFrameProfile::BtnActivateClick(TObject*) {
    if (LvProf->CanFocus())
        LvProf->SetFocus();
    const WLProfile* profile = ProfileOf(LvProf->Selected());
    if (!Adapter || !profile || ZeroCfgOn)
        return;
    Adapter->Connect(*profile);
    PostToParentForm(this, ncShowPage, pgLinkInfo);
}

// Tries the default profile's name, then numbered variants: with "Home" and "Home_1" stored, the
// result is "Home_2". An empty default name comes back empty, and the search ends at suffix 9998
// with that candidate. Adapter must be set, which BtnAddClick checks.
AnsiString TFrameProfile::NewProfileName() const {
    const AnsiString base = TextField(Adapter->DefProf.ProfileName);
    if (base.IsEmpty() || !Adapter->IsProfileExist(base))
        return base;
    AnsiString candidate;
    for (int i = 1; i <= kMaxNameSuffix; ++i) {
        candidate = AnsiString::Fmt("%s_%d", base.c_str(), i);
        if (!Adapter->IsProfileExist(candidate))
            break;
    }
    return candidate;
}

void TFrameProfile::BtnAddClick(TObject*) {
    if (!Adapter)
        return;
    WLProfile& edit = GlobalVar.EditProf;
    // Starts from a full copy of the default profile, so settings the wizard leaves alone keep
    // their defaults.
    edit = Adapter->DefProf;
    // The field keeps at most 64 characters.
    const AnsiString name = NewProfileName();
    SetTextField(edit.ProfileName, name);
    SetTextField(edit.NI.sz_CurProfile, name);
    OpenWizard(pgProfile, 0);
}

void TFrameProfile::BtnEditClick(TObject*) {
    const WLProfile* profile = ProfileOf(LvProf->Selected());
    if (!profile)
        return;
    GlobalVar.EditProf = *profile;
    // Remembers the stored name, because the wizard may rename the profile in EditProf and
    // SaveProfile still has to find the old row.
    EntryName = TextField(profile->ProfileName);
    OpenWizard(pgProfile, pfEdit);
}

void TFrameProfile::BtnDeleteClick(TObject*) {
    TListItem* item = LvProf->Selected();
    const WLProfile* profile = ProfileOf(item);
    if (!Adapter || !profile)
        return;
    const AnsiString name = TextField(profile->ProfileName);
    const AnsiString question =
        FillPlaceholder(GlobalVar.TextRead("Message", "RemoveProf", "Really remove '%s'?"), name);
    if (GlobalVar.ShowMsgBox(this, question, MB_OKCANCEL | MB_ICONASTERISK) != IDOK) {
        if (LvProf->CanFocus())
            LvProf->SetFocus();
        return;
    }
    // The store decides first; if it refuses, the row stays.
    if (!Adapter->DeleteProfile(pkStation, name))
        return;
    LvProf->Items()->BeginUpdate();
    int index = item->Index();
    LvProf->Items()->Delete(index);
    rows_.Free(profile);
    // The following row has moved into this index. After deleting the last of three rows, index 2
    // equals the new count and steps back to 1; after deleting a sole row it becomes -1.
    if (index >= LvProf->Items()->Count())
        index = LvProf->Items()->Count() - 1;
    if (index >= 0) {
        TListItem* next = LvProf->Items()->Item(index);
        LvProf->SetSelected(next);
        next->SetFocused(true);
    }
    LvProf->Items()->EndUpdate();
    // Deleting raises no deselection: the panel follows by hand.
    if (index < 0)
        ClearProfileInfo();
    if (LvProf->CanFocus())
        LvProf->SetFocus();
}

bool TFrameProfile::OpenWizard(int returnPage, int flags) {
    // The wizard has to accept before the panels swap, so a refusal leaves the list showing.
    if (!Adapter || !FrameProfSet1->EnterPage(nullptr, returnPage, flags))
        return false;
    FrameProfSet1->SetVisible(true);
    PlProfile->SetVisible(false);
    return true;
}

TListItem* TFrameProfile::FindItemByName(const AnsiString& name, bool exact) const {
    for (int i = 0; i < LvProf->Items()->Count(); ++i) {
        TListItem* item = LvProf->Items()->Item(i);
        const AnsiString& rowName = item->SubItems()->Strings(0);
        if (exact ? rowName == name : SameText(rowName, name))
            return item;
    }
    return nullptr;
}

bool TFrameProfile::SaveFailed(const char* key, const char* reason) {
    return SaveFailed(GlobalVar.TextRead("Message", key, reason));
}

// Returns false in every case so that callers can log, report and fail in one return statement.
// The wizard hears the reason only during its own save; other callers just get the result.
bool TFrameProfile::SaveFailed(const AnsiString& reason) {
    DebugLog("SaveProfile: %s", reason.c_str());
    if (FrameProfSet1->Saving())
        FrameProfSet1->ReportSaveFailure(reason);
    return false;
}

// Goes from the narrowest cause to the widest: this name unread, the store incomplete, then a
// plain refusal.
bool TFrameProfile::StoreRefused(const AnsiString& name) {
    // While the store cannot be read completely the library stores no new
    // name: say so, and what the user can do, rather than a bare refusal.
    if (Adapter->IsProfileUnread(name))
        return SaveFailed(UnreadNameText(name));
    if (Adapter->ProfileStoreIncomplete())
        return SaveFailed(StoreUnreadText());
    return SaveFailed("ErSaveStore", "The profile store did not take the profile.");
}

// Stores GlobalVar.EditProf, as a change of an existing profile with pfEdit and as a new one
// without it, then selects the row.
bool TFrameProfile::SaveProfile(int flags) {
    if (!Adapter)
        return SaveFailed("ErSaveNoAdapter", "No adapter is attached.");
    const WLProfile& edit = GlobalVar.EditProf;
    const AnsiString name = TextField(edit.ProfileName);
    TListItem* item = nullptr;
    if (flags & pfEdit) {
        // The stored names ignore letter case; the name the wizard opened
        // the profile with only stands for a save from the wizard.
        item = FindItemByName(name, false);
        if (!item && FrameProfSet1->Saving())
            item = FindItemByName(EntryName, false);
        if (!item) {
            DebugLog("SaveProfile: not found selected profile");
            return SaveFailed("ErSaveNotFound", "The profile to be changed no longer exists.");
        }
        // Passes the old stored name beside the new record. When the wizard renames "Home" to
        // "Office", no "Office" row exists, EntryName finds the "Home" row, and the store is told
        // to replace "Home".
        if (!Adapter->UpdateProfile(edit, TextField(ProfileOf(item)->ProfileName)))
            return StoreRefused(name);
    } else {
        if (!Adapter->AddProfile(edit))
            return StoreRefused(name);
        // A row whose name differs at most in letter case is reused, so the list gains no second
        // entry for it.
        item = FindItemByName(name, false);
        if (!item) {
            item = LvProf->Items()->Insert(0);
            rows_.Adopt(item, edit);
            item->SubItems()->Add("");
            item->SubItems()->Add("");
        }
    }
    *ProfileOf(item) = edit;
    // The texts and icon are read from the row's record, which must already hold the new values.
    UpdateItem(item);
    // Clearing first makes the selection a real change even for the row already selected, so the
    // details panel is filled again.
    LvProf->ClearSelection();
    LvProf->SetSelected(item);
    item->SetFocused(true);
    item->MakeVisible(false);
    return true;
}

void TFrameProfile::SetWZCMode(bool on) {
    // Set before the list is filled: selecting the first row leads to ShowProfileInfo, which
    // enables Activate by this flag.
    ZeroCfgOn = on;
    if (on)
        ResetPage();
    else
        FillList();
}

void TFrameProfile::RefreshCurrentProfile() {
    WLProfile active{};
    // On failure the previous profile stays marked. The repaint is needed because the mark is
    // worked out while a row is drawn.
    if (Adapter->GetActiveProfile(&active))
        ActiveProfile = active;
    LvProf->Repaint();
}

void TFrameProfile::LvProfColumnClick(TObject*, TListColumn* Column) {
    // Column 0 holds just the icon and an empty caption, so a click there sorts nothing.
    if (Column && Column->Index() > 0)
        LvProf->AlphaSort();
}

void TFrameProfile::LvProfCompare(TObject*, TListItem* Item1, TListItem* Item2, int, int& Compare) {
    const int column = LvProf->SortColunm();
    // Sub-items are numbered one below the columns: column 1, the name, is sub-item 0 and column
    // 2, the SSID, is sub-item 1. Descending order flips the sign, which leaves equal rows equal.
    Compare = column > 0 ? CompareText(Item1->SubItems()->Strings(column - 1),
                                       Item2->SubItems()->Strings(column - 1))
                         : CompareText(Item1->Caption(), Item2->Caption());
    if (!LvProf->Increase())
        Compare = -Compare;
}

void TFrameProfile::LvProfCustomDrawItem(TCustomListView*, TListItem* Item, TCustomDrawState,
                                         bool& DefaultDraw) {
    DefaultDraw = true;
    const WLProfile* profile = ProfileOf(Item);
    // Compares whole records byte by byte, so a stored profile that differs from the active one in
    // any setting is not marked, even under the same name.
    if (profile && std::memcmp(profile, &ActiveProfile, sizeof ActiveProfile) == 0)
        LvProf->Canvas()->Brush()->SetColor(kInUseRowColor);
}

void TFrameProfile::InitConnect() {
    if (!Adapter || ZeroCfgOn || !Adapter->ReadSet(NICKey::InitConnect))
        return;
    // The last profile did not read this time: the first row would join
    // another network and become the last profile in its place. Asked
    // before the rows are counted, so the log says why even when none read.
    if (Adapter->StartProfileUnreadable(pkStation) || LvProf->Items()->Count() == 0)
        return;
    const AnsiString wanted = Adapter->GetLastProfName(pkStation);
    // The match respects letter case here. If the last profile is no longer listed, row 0 is used,
    // which exists because an empty list has already returned.
    TListItem* item = FindItemByName(wanted, true);
    if (!item)
        item = LvProf->Items()->Item(0);
    const WLProfile* profile = ProfileOf(item);
    DebugLog("Connect last => %s", TextField(profile->ProfileName).c_str());
    Adapter->Connect(*profile);
}
