/*
 * Runs one wizard step where the user picks a band and then a channel for an ad-hoc network.
 * Entering the page fills the band list from the adapter, selects a band and rebuilds the channel
 * list for it; picking another band rebuilds the channel list again. The lists carry the stored
 * numbers as item data, so selection and saving work on numbers and not on the displayed text.
 * GlobalVar.EditProf is the shared profile: it is read on entry and on a band change, and written
 * when the user moves forward. Adapter may be null, and the lists then stay empty.
 */
#include "ui/wizard/UFrameWlMode.h"

#include "core/UNICAdapter.h"
#include "core/Udebug.h"
#include "core/Udefine.h"
#include "core/Uutility.h"
#include "ui/PageKit.h"
#include "ui/UFormRes.h"
#include "ui/UtilityGui.h"

#include <array>

namespace {

const char* const kSection = "FrameWlMode";

} // namespace

TFrameWlMode::TFrameWlMode(TComponent* AOwner) : TSkinnedPage(AOwner) {
    SetName("FrameWlMode");
    LbWlSet = AddPageLabel(this, "LbWlSet", 33, 44, 528, 16, "Wireless Settings",
                           PageLabelKind::Title, LabelEnd::Ellipsis);
    LbMode = AddInputCaption(this, "LbMode", 61, 85, "Wireless Mode");
    LbChannel = AddInputCaption(this, "LbChannel", 61, 109, "Channel");
    // The two lists take tab positions 0 and 1, and the wizard buttons are added with 2, so a
    // further input here means renumbering.
    CmbAdHocMode = AddPageCombo(this, "CmbAdHocMode", 206, 81, 0);
    CmbAdHocMode->OnSelect = [this](TObject* sender) { CmbAdHocModeSelect(sender); };
    CmbChannel = AddPageCombo(this, "CmbChannel", 206, 105, 1);
    const WizardButtons buttons = AddWizardButtons(this, 2);
    BtnBack = buttons.Back;
    BtnNext = buttons.Next;
    BtnExit = buttons.Exit;
}

void TFrameWlMode::InitPage() {
    LoadTexts(kSection);
    SkinWizardPage(ImgBG, {BtnBack, BtnNext, BtnExit});
    if (FormRes) {
        AddMarkImage(LbMode, FormRes->ImgMark);
        AddMarkImage(LbChannel, FormRes->ImgMark);
    }
    ResetPage();
    TSkinnedPage::InitPage();
}

// Picks the band in order of preference: the profile's, then the adapter's default, then the first
// in the list. The mode list has to be filled first, because a band the adapter cannot use is not
// in it and the search then falls through to the next choice.
bool TFrameWlMode::EnterPage(TPropertyPageFrame* from, int kind, int param) {
    FillModeCombo();
    const WLProfile& profile = GlobalVar.EditProf;
    if (!ComboSelectByData(CmbAdHocMode, profile.AdHocBand) &&
        !(Adapter && ComboSelectByData(CmbAdHocMode, Adapter->DefBand)) &&
        CmbAdHocMode->Items()->Count() > 0)
        CmbAdHocMode->SetItemIndex(0);
    // Called directly so that the channel list matches the band just chosen before the profile's
    // channel is looked up in it.
    CmbAdHocModeSelect(CmbAdHocMode);
    ComboSelectByData(CmbChannel, profile.Channel);
    return TSkinnedPage::EnterPage(from, kind, param);
}

bool TFrameWlMode::LeavePage(TPropertyPageFrame* to, int kind, int param) {
    // Going back or leaving in another way keeps the profile as it was; only a forward move stores
    // the choices.
    if (kind == pdForward) {
        WLProfile& profile = GlobalVar.EditProf;
        // With nothing selected in a list, the adapter's default profile supplies the value;
        // without an adapter the profile keeps its own.
        const WLProfile* defaults = Adapter ? &Adapter->DefProf : nullptr;
        profile.AdHocBand =
            SelectedItemValue(CmbAdHocMode, defaults ? defaults->AdHocBand : profile.AdHocBand);
        profile.Channel =
            SelectedItemValue(CmbChannel, defaults ? defaults->Channel : profile.Channel);
    }
    return TSkinnedPage::LeavePage(to, kind, param);
}

void TFrameWlMode::AttachAdapter(CNICAdapter* adapter, int kind, int operateMode) {
    HoldStationEngine(Adapter, adapter, kind, operateMode);
    TSkinnedPage::AttachAdapter(adapter, kind, operateMode);
}

void TFrameWlMode::FillModeCombo() {
    CmbAdHocMode->Clear();
    if (!Adapter)
        return;
    const int usable = Adapter->GetUsableAdHocBand(GlobalVar.EditProf.ABGMode);
    const CCommonString& texts = GlobalVar.CommonStr;
    TComboItems* items = CmbAdHocMode->Items();
    if (Adapter->ReadSet(NICKey::EnableAdHocG)) {
        if (usable & bmB)
            items->AddObject(texts[ct802B], ItemData(Ndis802_11DS));
        if (usable & bmG)
            items->AddObject(texts[ct802G], ItemData(Ndis802_11OFDM24));
        if (usable & bmA)
            items->AddObject(texts[ct802A], ItemData(Ndis802_11OFDM5));
    } else {
        if (usable & bmB)
            items->AddObject("2.4 " + texts[ctGHz], ItemData(Ndis802_11DS));
        if (usable & bmA)
            items->AddObject("5 " + texts[ctGHz], ItemData(Ndis802_11OFDM5));
    }
}

void TFrameWlMode::CmbAdHocModeSelect(TObject*) {
    CmbChannel->Clear();
    if (!Adapter || CmbAdHocMode->ItemIndex() < 0)
        return;
    // DefChB serves both 2.4 GHz modes; the 5 GHz case replaces it with DefChA.
    int fallback = Adapter->DefChB;
    switch (SelectedItemValue(CmbAdHocMode, 0)) {
    case Ndis802_11DS:
        FillChannelCombo(bmB, NICKey::AdHocChB);
        break;
    case Ndis802_11OFDM24:
        FillChannelCombo(bmG, NICKey::AdHocChG);
        break;
    case Ndis802_11OFDM5:
        FillChannelCombo(bmA, NICKey::AdHocChA);
        fallback = Adapter->DefChA;
        break;
    default:
        break;
    }
    // The profile's channel may not exist in the new band. If it is 36 and the list now holds 1 to
    // 11, the search fails and the adapter's default is tried, then the first entry.
    if (!ComboSelectByData(CmbChannel, GlobalVar.EditProf.Channel))
        ComboSelectByData(CmbChannel, fallback);
    if (CmbChannel->ItemIndex() < 0 && CmbChannel->Items()->Count() > 0)
        CmbChannel->SetItemIndex(0);
}

void TFrameWlMode::FillChannelCombo(int bandBit, const NICKey::TextKey& key) {
    // The key followed by "_" and the domain wins over the plain key.
    const AnsiString text = Adapter->ReadSet(key);
    std::array<int, MaxChannels> channels{};
    int count = 0;
    // A non-empty setting replaces the adapter's list completely; the two are not merged.
    if (!text.IsEmpty()) {
        count = StrToIntArray(text, channels.data(), MaxChannels);
    } else {
        count = Adapter->GetAllowedCh(channels.data(), MaxChannels, bandBit);
        // A count the buffer cannot hold, or a negative one, names no
        // channel that was really filled in.
        if (count < 0 || count > MaxChannels) {
            DebugLog("TFrameWlMode::FillChannelCombo: channel count %d out of range", count);
            count = 0;
        }
    }
    TComboItems* items = CmbChannel->Items();
    for (int i = 0; i < count; ++i) {
        const int channel = channels[static_cast<std::size_t>(i)];
        // A negative entry ends the list, so 1, 6, -1, 11 shows just 1 and 6. Zero is a real
        // entry, displayed as the automatic choice.
        if (channel < 0)
            break;
        if (channel == 0)
            items->AddObject(GlobalVar.CommonStr[ctAuto], ItemData(0));
        else
            items->AddObject(IntToStr(channel), ItemData(channel));
    }
}
