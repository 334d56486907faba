// TFrameAdapter: layout, page protocol, rate lists and Save.

#include "ui/pages/UFrameAdapter.h"

#include "core/UNICAdapter.h"
#include "core/Udebug.h"
#include "core/Udefine.h"
#include "core/Uutility.h"
#include "ui/UFormRes.h"
#include "ui/UtilityGui.h"
#include "ui/pages/DataRate.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr int kPageWidth = 595;
constexpr int kPageHeight = 317;
constexpr TColor kCaptionColor = 0x4F4F4F;
constexpr int kAutoRate = 15;
constexpr int kMaxRates = 256;

void* ItemData(int value) {
    return reinterpret_cast<void*>(static_cast<std::intptr_t>(value));
}

// The data of the selected item, def when none is selected.
int SelectedData(TComboBox* combo, int def) {
    const int index = combo->ItemIndex();
    if (index < 0)
        return def;
    return static_cast<int>(reinterpret_cast<std::intptr_t>(combo->Items()->Objects(index)));
}

void AddItem(TComboBox* combo, CommonTextIndex text, int value) {
    combo->Items()->AddObject(GlobalVar.CommonStr[text], ItemData(value));
}

void InsertFirst(TComboBox* combo, const AnsiString& text, int value) {
    combo->Items()->Insert(0, text);
    combo->Items()->SetObject(0, ItemData(value));
}

// Selects the item of value; without one, the item of fallback (-1: the
// first item, when there is one).
void SelectOr(TComboBox* combo, int value, int fallback) {
    if (ComboSelectByData(combo, value))
        return;
    if (fallback >= 0)
        ComboSelectByData(combo, fallback);
    else if (combo->Items()->Count() > 0)
        combo->SetItemIndex(0);
}

} // namespace

TFrameAdapter::TFrameAdapter(TComponent* AOwner) : TPropertyPageFrame(AOwner) {
    SetBounds(0, 0, kPageWidth, kPageHeight);
    ImgBG = new TImage(this);
    ImgBG->SetName("ImgBG");
    ImgBG->SetParent(this);
    ImgBG->SetBounds(0, 0, kPageWidth, kPageHeight);

    LbSetting = AddCaption("LbSetting", 44, "Adapter Setting");
    LbSetting->SetBounds(33, 44, 536, 16);
    LbSetting->Font()->SetName("Arial");
    LbSetting->Font()->SetHeight(-13);
    LbSetting->Font()->SetColor(clWhite);
    LbTxRate = AddCaption("LbTxRate", 85, "Transfer Rate:");
    LbPreamble = AddCaption("LbPreamble", 109, "Preamble Type:");
    LbPower = AddCaption("LbPower", 133, "Power Saving Mode:");
    CmbTxRate = AddCombo("CmbTxRate", 83);
    CmbPreamble = AddCombo("CmbPreamble", 107);
    CmbPower = AddCombo("CmbPower", 131);

    BtnSave = new TQVBitmapBtn(this);
    BtnSave->SetName("BtnSave");
    BtnSave->SetParent(this);
    BtnSave->SetBounds(469, 236, 58, 21);
    BtnSave->SetTabStop(false);
    BtnSave->SetNoFocusRect(true);
    BtnSave->SetCursor(crHandPoint);
    BtnSave->OnClick = [this](TObject* sender) { BtnSaveClick(sender); };
}

TEllipsisLabel* TFrameAdapter::AddCaption(const char* name, int top, const char* caption) {
    auto* label = new TEllipsisLabel(this);
    label->SetName(name);
    label->SetParent(this);
    label->SetAutoSize(false);
    label->SetBounds(61, top, 140, 13);
    label->SetTransparent(true);
    label->Font()->SetName("Tahoma");
    label->Font()->SetHeight(-11);
    label->Font()->SetColor(kCaptionColor);
    label->Font()->SetStyle(fsBold);
    label->SetCaption(caption);
    return label;
}

TComboBox* TFrameAdapter::AddCombo(const char* name, int top) {
    auto* combo = new TComboBox(this);
    combo->SetName(name);
    combo->SetParent(this);
    combo->SetStyle(csDropDownList);
    combo->SetBounds(206, top, 171, 21);
    return combo;
}

void TFrameAdapter::InitPage() {
    LoadTexts("FrameAdapter");
    if (FormRes) {
        ImgBG->SetPicture(FormRes->ImgAdapter->Picture());
        SetSkinFaces(BtnSave, FormRes->ImgBtnSave, FormRes->ImgBtnSave, FormRes->ImgBtnSaveOn,
                     true);
        for (TControl* caption : {LbTxRate, LbPreamble, LbPower})
            AddMarkImage(caption, FormRes->ImgMark);
    }
    BtnSave->SetLeft(527 - BtnSave->Width());
    CmbPreamble->Clear();
    AddItem(CmbPreamble, ctPreambleAuto, ptAuto);
    AddItem(CmbPreamble, ctPreambleLong, ptLong);
    AddItem(CmbPreamble, ctPreambleShort, ptShort);
    CmbPower->Clear();
    AddItem(CmbPower, ctPowSaveNo, Ndis802_11PowerModeCAM);
    AddItem(CmbPower, ctPowSaveFast, Ndis802_11PowerModeFast_PSP);
    AddItem(CmbPower, ctPowSaveMax, Ndis802_11PowerModeMAX_PSP);
    ResetPage();
    TPropertyPageFrame::InitPage();
}

void TFrameAdapter::ResetPage() {
    CmbTxRate->Clear();
    CmbTxRate->SetEnabled(false);
    CmbPreamble->SetItemIndex(-1);
    CmbPreamble->SetEnabled(false);
    CmbPower->SetItemIndex(-1);
    CmbPower->SetEnabled(false);
    BtnSave->SetEnabled(false);
    CurNetType = 5;
    RejectedNetType = 0;
    TPropertyPageFrame::ResetPage();
}

bool TFrameAdapter::EnterPage(TPropertyPageFrame* from, int kind, int param) {
    if (Adapter && !Adapter->EnableZeroCfg)
        LoadSettings();
    return TPropertyPageFrame::EnterPage(from, kind, param);
}

void TFrameAdapter::AttachAdapter(CNICAdapter* adapter, int kind, int operateMode) {
    if (kind == akAttach) {
        if (adapter && operateMode == pkStation)
            SetAdapter(adapter);
    } else if (kind == akDetach) {
        ResetPage();
        Adapter = nullptr;
    }
    TPropertyPageFrame::AttachAdapter(adapter, kind, operateMode);
}

void TFrameAdapter::AdapterNotify(CNICAdapter* adapter, int code, int param) {
    if (Adapter) {
        if (code == ncZeroCfg)
            SetZeroConfig(param == 1);
        else if (code == ncApplyStart && (param & 1) == 0)
            LoadSettings();
        else if (code == ncStatus)
            CheckNetworkType();
    }
    TPropertyPageFrame::AdapterNotify(adapter, code, param);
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

void TFrameAdapter::EnableControls() {
    for (TWinControl* control :
         std::initializer_list<TWinControl*>{CmbTxRate, CmbPreamble, CmbPower, BtnSave})
        control->SetEnabled(true);
    const int bands = CQVGlobalVar::ModeToBands(Adapter->SupportMode);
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
        return;
    }
    const AnsiString value = Adapter->ReadSet(AnsiString(key), "");
    int rates[kMaxRates];
    const int count =
        value.IsEmpty() ? 0 : std::min(StrToIntArray(value, rates, kMaxRates), kMaxRates);
    CmbTxRate->Clear();
    for (int i = 0; i < count && rates[i] >= 1; ++i)
        InsertFirst(CmbTxRate, HalfMbpsText(rates[i]), rates[i]);
    InsertFirst(CmbTxRate, GlobalVar.CommonStr[ctAuto], kAutoRate);
    CurNetType = networkType;
    RejectedNetType = 0;
}

void TFrameAdapter::LoadSettings() {
    if (!Adapter)
        return;
    WLProfile profile = Adapter->DefProf;
    Adapter->GetActiveProfile(&profile);
    SelectOr(CmbPower, profile.PowerMode, -1);
    SelectOr(CmbPreamble, profile.PreambleMode, ptAuto);
    SelectOr(CmbTxRate, profile.TxRate, -1);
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
    if (CurNetType != type)
        RejectedNetType = type;
    LoadSettings();
}

void TFrameAdapter::BtnSaveClick(TObject*) {
    if (!Adapter)
        return;
    WLProfile& edit = GlobalVar.EditProf;
    edit = Adapter->DefProf;
    // Before the first apply there is no profile in use to change.
    if (!Adapter->GetActiveProfile(&edit))
        return;
    edit.TxRate = SelectedData(CmbTxRate, kAutoRate);
    edit.PreambleMode = SelectedData(CmbPreamble, ptAuto);
    edit.PowerMode = SelectedData(CmbPower, Ndis802_11PowerModeCAM);
    if (Adapter->IsProfileExist(edit.ProfileName)) {
        DebugLog("modify profile %s", edit.ProfileName);
        if (TCustomForm* main = Application->MainForm())
            SendMessage(main->Handle(), NotifyMsg, ncSaveProfile, pfEdit);
    } else {
        DebugLog("profile %s is not exist", edit.ProfileName);
    }
    if (!Adapter->EnableZeroCfg)
        Adapter->Connect(edit);
}

void TFrameAdapter::WndProc(TMessage& message) {
    // The full-size background covers the page: nothing to erase.
    if (message.Msg == WM_ERASEBKGND) {
        message.Result = 1;
        return;
    }
    TPropertyPageFrame::WndProc(message);
}
