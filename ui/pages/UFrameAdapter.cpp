// TFrameAdapter: layout, page protocol, rate lists and Save.

#include "ui/pages/UFrameAdapter.h"

#include "core/UNICAdapter.h"
#include "core/Udebug.h"
#include "core/Udefine.h"
#include "core/Uutility.h"
#include "core/WLRecords.h"
#include "ui/PageKit.h"
#include "ui/UFormRes.h"
#include "ui/UtilityGui.h"
#include "ui/pages/DataRate.h"

#include <algorithm>
#include <cstdint>

namespace {

// Edits the transfer rate, preamble type and power saving mode of the station profile in use. The
// rate list depends on the network type: EnableControls picks a first one from the adapter's
// bands, and CheckNetworkType changes it when a connected status reports another. LoadSettings
// then selects the profile's values, and has to follow InitTxRate because rebuilding the list
// loses the selection. BtnSaveClick writes the choices to GlobalVar.EditProf, has the main form
// store a known profile, and reconnects unless EnableZeroCfg is set.
constexpr int kAutoRate = 15;
constexpr int kMaxRates = 256;

void AddItem(TComboBox* combo, CommonTextIndex text, int value) {
    AddItem(combo, GlobalVar.CommonStr[text], value);
}

// Puts the entry at the top and attaches its value to it, so the selection can be read as a number
// whatever the text says. Repeated calls leave the entries in reverse order of insertion.
void InsertFirst(TComboBox* combo, const AnsiString& text, int value) {
    combo->Items()->Insert(0, text);
    combo->Items()->SetObject(0, ItemData(value));
}

} // namespace

TFrameAdapter::TFrameAdapter(TComponent* AOwner) : TSkinnedPage(AOwner) {
    LbSetting =
        AddPageLabel(this, "LbSetting", 33, 44, 536, 16, "Adapter Setting", PageLabelKind::Title);
    LbTxRate =
        AddPageLabel(this, "LbTxRate", 61, 85, 140, 13, "Transfer Rate:", PageLabelKind::Caption);
    LbPreamble = AddPageLabel(this, "LbPreamble", 61, 109, 140, 13,
                              "Preamble Type:", PageLabelKind::Caption);
    LbPower = AddPageLabel(this, "LbPower", 61, 133, 140, 13,
                           "Power Saving Mode:", PageLabelKind::Caption);
    CmbTxRate = AddPageCombo(this, "CmbTxRate", 206, 83, 0, 171);
    CmbPreamble = AddPageCombo(this, "CmbPreamble", 206, 107, 1, 171);
    CmbPower = AddPageCombo(this, "CmbPower", 206, 131, 2, 171);
    // These lists keep the window's font.
    for (TComboBox* combo : {CmbTxRate, CmbPreamble, CmbPower})
        combo->SetParentFont(true);

    BtnSave = AddPageButton(this, "BtnSave", 469, 236, 58, 21, PageButtonKind::Plain);
    BtnSave->OnClick = [this](TObject* sender) { BtnSaveClick(sender); };
}

void TFrameAdapter::InitPage() {
    LoadTexts("FrameAdapter");
    if (FormRes) {
        ImgBG->SetPicture(FormRes->ImgAdapter->Picture());
        SkinPageButton(BtnSave, FormRes->ImgBtnSave, FormRes->ImgBtnSaveOn);
        for (TControl* caption : {LbTxRate, LbPreamble, LbPower})
            AddMarkImage(caption, FormRes->ImgMark);
    }
    AlignButtonsRight({BtnSave}, 527);
    // Cleared first, so that running InitPage again does not double the entries.
    CmbPreamble->Clear();
    AddItem(CmbPreamble, ctPreambleAuto, ptAuto);
    AddItem(CmbPreamble, ctPreambleLong, ptLong);
    AddItem(CmbPreamble, ctPreambleShort, ptShort);
    CmbPower->Clear();
    AddItem(CmbPower, ctPowSaveNo, Ndis802_11PowerModeCAM);
    AddItem(CmbPower, ctPowSaveFast, Ndis802_11PowerModeFast_PSP);
    AddItem(CmbPower, ctPowSaveMax, Ndis802_11PowerModeMAX_PSP);
    ResetPage();
    TSkinnedPage::InitPage();
}

void TFrameAdapter::ResetPage() {
    CmbTxRate->Clear();
    CmbTxRate->SetEnabled(false);
    CmbPreamble->SetItemIndex(-1);
    CmbPreamble->SetEnabled(false);
    CmbPower->SetItemIndex(-1);
    CmbPower->SetEnabled(false);
    BtnSave->SetEnabled(false);
    // CurNetType stands for the rates now in the list. As the list has just been emptied, keeping
    // the old type would make CheckNetworkType skip the refill.
    CurNetType = 5;
    RejectedNetType = 0;
    TSkinnedPage::ResetPage();
}

bool TFrameAdapter::EnterPage(TPropertyPageFrame* from, int kind, int param) {
    // Picks that were not saved are replaced by the profile's values on every entry.
    if (Adapter && !Adapter->EnableZeroCfg)
        LoadSettings();
    return TSkinnedPage::EnterPage(from, kind, param);
}

void TFrameAdapter::AttachAdapter(CNICAdapter* adapter, int kind, int operateMode) {
    if (HoldStationEngine(Adapter, adapter, kind, operateMode))
        SetAdapter(adapter);
    TSkinnedPage::AttachAdapter(adapter, kind, operateMode);
}

void TFrameAdapter::AdapterNotify(CNICAdapter* adapter, int code, int param) {
    if (Adapter) {
        if (code == ncZeroCfg)
            SetZeroConfig(param == 1);
        else if (code == ncApplyStart && !IsAPKind(param))
            LoadSettings();
        else if (code == ncStatus)
            CheckNetworkType();
    }
    TSkinnedPage::AdapterNotify(adapter, code, param);
}

void TFrameAdapter::SetAdapter(CNICAdapter* adapter) {
    Adapter = adapter;
    if (!Adapter->EnableZeroCfg)
        EnableControls();
}

void TFrameAdapter::SetZeroConfig(bool on) {
    if (on)
        ResetPage();
    else
        EnableControls();
}

// Needs Adapter to be set. It selects no values: those come from LoadSettings on page entry, at
// the start of an apply or with a new network type.
void TFrameAdapter::EnableControls() {
    for (TWinControl* control :
         std::initializer_list<TWinControl*>{CmbTxRate, CmbPreamble, CmbPower, BtnSave})
        control->SetEnabled(true);
    const int bands = CQVGlobalVar::ModeToBands(Adapter->SupportMode);
    // The first match wins, so an adapter with both bmG and bmB starts with the G rates. If none
    // of the three bits is set, the rate list stays as it is.
    if (bands & bmG)
        InitTxRate(Ndis802_11OFDM24);
    else if (bands & bmB)
        InitTxRate(Ndis802_11DS);
    else if (bands & bmA)
        InitTxRate(Ndis802_11OFDM5);
}

void TFrameAdapter::InitTxRate(int networkType) {
    if (!Adapter)
        return;
    const char* key = nullptr;
    switch (networkType) {
    case Ndis802_11DS:
        key = "TxRateB";
        break;
    case Ndis802_11OFDM5:
        key = "TxRateA";
        break;
    case Ndis802_11OFDM24:
        key = "TxRateG";
        break;
    default:
        DebugLog("TFrameAdapter::InitTxRate NetworkType %d", networkType);
        // Leaves before the list and CurNetType are touched. CheckNetworkType recognises a type
        // without rates by CurNetType not having changed.
        return;
    }
    const AnsiString value = Adapter->ReadSet(AnsiString(key), "");
    int rates[kMaxRates];
    // Capped at the array size, so the loop below cannot read beyond rates whatever count comes
    // back.
    const int count =
        value.IsEmpty() ? 0 : std::min(StrToIntArray(value, rates, kMaxRates), kMaxRates);
    CmbTxRate->Clear();
    // Stops at the first value below 1. Inserting at the top reverses the order: stored values 2,
    // 4, 11, 22 give 22, 11, 4, 2, and Auto, inserted last, stands above them.
    for (int i = 0; i < count && rates[i] >= 1; ++i)
        InsertFirst(CmbTxRate, HalfMbpsText(rates[i]), rates[i]);
    InsertFirst(CmbTxRate, GlobalVar.CommonStr[ctAuto], kAutoRate);
    CurNetType = networkType;
    RejectedNetType = 0;
}

void TFrameAdapter::LoadSettings() {
    if (!Adapter)
        return;
    // Starts from the default profile, so the lists have something to show before any profile is
    // in use.
    WLProfile profile = Adapter->DefProf;
    Adapter->GetActiveProfile(&profile);
    SelectValueOrFirst(CmbPower, profile.PowerMode);
    // The preamble list starts with Auto.
    SelectValueOrFirst(CmbPreamble, profile.PreambleMode);
    SelectValueOrFirst(CmbTxRate, profile.TxRate);
}

void TFrameAdapter::CheckNetworkType() {
    if (Adapter->EnableZeroCfg)
        return;
    WLStatus status{};
    Adapter->GetStatus(&status);
    if (status.MediaState != NdisMediaStateConnected)
        return;
    const int type = status.NetworkTypeInUse;
    // A type without a rate list leaves the list as it is; it is taken up
    // once, so what the user picked in the meantime stays.
    if (type == CurNetType || type == RejectedNetType)
        return;
    InitTxRate(type);
    // InitTxRate sets CurNetType only for a type it knows. An unknown type is remembered here, so
    // later notices with the same type return at the test above and do not run LoadSettings over
    // the user's picks. The next rate list that is built clears the mark.
    if (CurNetType != type)
        RejectedNetType = type;
    LoadSettings();
}

void TFrameAdapter::BtnSaveClick(TObject*) {
    if (!Adapter)
        return;
    // A reference to the shared record, not a copy: the main form is told only that a profile was
    // edited, so all fields must be set before SendToMainForm is called.
    WLProfile& edit = GlobalVar.EditProf;
    edit = Adapter->DefProf;
    // Before the first apply there is no profile in use to change.
    if (!Adapter->GetActiveProfile(&edit))
        return;
    // With nothing selected, each setting falls back to its neutral value: automatic rate,
    // automatic preamble and no power saving.
    edit.TxRate = SelectedItemValue(CmbTxRate, kAutoRate);
    edit.PreambleMode = SelectedItemValue(CmbPreamble, ptAuto);
    edit.PowerMode = SelectedItemValue(CmbPower, Ndis802_11PowerModeCAM);
    // Only a profile that exists under this name is sent for storing. One that does not is still
    // applied by the Connect below, without being stored here.
    if (Adapter->IsProfileExist(edit.ProfileName)) {
        DebugLog("modify profile %s", edit.ProfileName);
        SendToMainForm(ncSaveProfile, pfEdit);
    } else {
        DebugLog("profile %s is not exist", edit.ProfileName);
    }
    if (!Adapter->EnableZeroCfg)
        Adapter->Connect(edit);
}
