// TFrameWireless: the bands of an infrastructure profile.

#include "ui/wizard/UFrameWireless.h"

#include "core/UNICAdapter.h"
#include "core/Udefine.h"
#include "ui/UFormMsgBox.h"
#include "ui/UFormRes.h"

namespace {

constexpr int kTwoGHzBands = bmB | bmG | 0x200; // with 802.11g turbo
constexpr int kFiveGHzBands = bmA | 0x100;      // with 802.11a turbo
// The low eight bits only. The turbo bits 0x100 and 0x200 lie above them, so a turbo bit alone
// does not count as a selected band in LeavePage: 0x200 & 0xFF is 0.
constexpr int kStandardBands = 0xFF;

// A band choice shown or put away.
void ShowBand(TCheckBox* box, TEllipsisLabel* label, int tag, bool ticked, const AnsiString& text) {
    const bool shown = tag != 0;
    box->SetTag(tag);
    // A hidden box is also unticked, because LeavePage collects the tags of all ticked boxes
    // without asking whether they are visible.
    box->SetChecked(shown && ticked);
    box->SetEnabled(shown);
    box->SetVisible(shown);
    label->SetVisible(shown);
    if (shown)
        label->SetCaption(text);
}

} // namespace

TFrameWireless::TFrameWireless(TComponent* AOwner) : TSkinnedPage(AOwner) {
    LbWlModeSet =
        MakePageTitle(this, "LbWlModeSet", 33, 44, 528, 16, "Wireless Protocol Settings", clWhite);
    const struct {
        TCheckBox** box;
        const char* boxName;
        TEllipsisLabel** label;
        const char* labelName;
        const char* caption;
        int top;
    } bands[] = {
        {&ChkBand1, "ChkBand1", &LbBand1, "LbBand1", "Mode1", 88},
        {&ChkBand2, "ChkBand2", &LbBand2, "LbBand2", "Mode2", 112},
        {&ChkBand3, "ChkBand3", &LbBand3, "LbBand3", "Mode3", 136},
    };
    for (const auto& band : bands) {
        auto* box = new TCheckBox(this);
        box->SetName(band.boxName);
        box->SetParent(this);
        box->SetBounds(64, band.top, 17, 17);
        box->SetColor(clWhite);
        *band.box = box;
        *band.label =
            MakePageLabel(this, band.labelName, 85, band.top + 1, 260, 13, band.caption, true);
    }
    BtnBack = MakePageButton(this, "BtnBack", 341, 236, 58, 21);
    BtnNext = MakePageButton(this, "BtnNext", 407, 236, 58, 21);
    BtnExit = MakePageButton(this, "BtnExit", 473, 236, 58, 21);
}

void TFrameWireless::InitPage() {
    LoadTexts("FrameWireless");
    if (FormRes) {
        ImgBG->SetPicture(FormRes->ImgFrProfSet->Picture());
        SetPageButtonFaces(BtnBack, FormRes->ImgBtnBack, FormRes->ImgBtnBackOn);
        SetPageButtonFaces(BtnNext, FormRes->ImgBtnNext, FormRes->ImgBtnNextOn);
        SetPageButtonFaces(BtnExit, FormRes->ImgBtnExit, FormRes->ImgBtnExitOn);
    }
    // Placed from right to left, each button from the one before it, so the order matters. With
    // widths of 58 this gives 473, 407 and 341, the constructor's places; other widths keep the
    // right edge at 531 and the gaps at 8.
    BtnExit->SetLeft(531 - BtnExit->Width());
    BtnNext->SetLeft(BtnExit->Left() - 8 - BtnNext->Width());
    BtnBack->SetLeft(BtnNext->Left() - 8 - BtnBack->Width());
    ResetPage();
    TSkinnedPage::InitPage();
}

bool TFrameWireless::EnterPage(TPropertyPageFrame* from, int kind, int param) {
    // The ticks are set from the profile on each entry with an adapter, so changes left behind by
    // going back are not kept.
    FillBands();
    return TSkinnedPage::EnterPage(from, kind, param);
}

void TFrameWireless::AttachAdapter(CNICAdapter* adapter, int kind, int operateMode) {
    // An attach with bit 0 of operateMode set leaves Adapter as it was, though the base class
    // still hears of it.
    if (kind == akAttach && adapter && (operateMode & 1) == 0) {
        Adapter = adapter;
    } else if (kind == akDetach) {
        ResetPage();
        Adapter = nullptr;
    }
    TSkinnedPage::AttachAdapter(adapter, kind, operateMode);
}

void TFrameWireless::FillBands() {
    if (!Adapter)
        return;
    const AnsiString& ghz = GlobalVar.CommonStr[ctGHz];
    const int adapterBands = CQVGlobalVar::ModeToBands(Adapter->SupportMode);
    // Bands the adapter lacks are dropped, so a profile made for other hardware cannot tick them.
    const int profileBands = CQVGlobalVar::ModeToBands(GlobalVar.EditProf.ABGMode) & adapterBands;
    const bool twoGHz = adapterBands & (bmB | bmG);
    // The tag takes every 2.4 GHz bit the adapter has, while one matching profile bit is enough
    // for the tick. With an adapter of bmB and bmG and a profile of bmB only, the box is ticked
    // and stands for both.
    ShowBand(ChkBand1, LbBand1, twoGHz ? adapterBands & kTwoGHzBands : 0,
             profileBands & (bmB | bmG), "2.4 " + ghz);
    ShowBand(ChkBand2, LbBand2, (adapterBands & bmA) ? adapterBands & kFiveGHzBands : 0,
             profileBands & bmA, "5 " + ghz);
    // The third box is put away with tag 0, so it adds nothing to the mask.
    ShowBand(ChkBand3, LbBand3, 0, false, "");
}

bool TFrameWireless::LeavePage(TPropertyPageFrame* to, int kind, int param) {
    if (kind != pdForward)
        return TSkinnedPage::LeavePage(to, kind, param);
    int mask = 0;
    for (TCheckBox* box : {ChkBand1, ChkBand2, ChkBand3})
        if (box->Checked())
            mask |= box->Tag();
    if ((mask & kStandardBands) == 0) {
        ShowPageMessage(this, "ErNoSelBand",
                        "No band was selected!\\nAt least one band must be selected.",
                        MB_ICONEXCLAMATION);
        return false;
    }
    if (Adapter) {
        WLProfile& profile = GlobalVar.EditProf;
        // Stored first, because FollowAdHocBand reads the new ABGMode to find the usable bands.
        profile.ABGMode = CQVGlobalVar::BandsToMode(mask);
        FollowAdHocBand(profile);
    }
    return TSkinnedPage::LeavePage(to, kind, param);
}

void TFrameWireless::FollowAdHocBand(WLProfile& profile) const {
    const int usable = Adapter->GetUsableAdHocBand(profile.ABGMode);
    // One shared band is enough to keep the ad-hoc band, and the channel with it.
    if (usable & CQVGlobalVar::ModeToBands(profile.AdHocBand))
        return;
    // Tried in the order 5 GHz, 802.11g, 802.11b; both 2.4 GHz cases take DefChB. A profile on
    // Ndis802_11OFDM5 whose mode now leaves only bmB and bmG usable moves to Ndis802_11OFDM24. If
    // none of the three is usable, band and channel stay as they are.
    if (usable & bmA) {
        profile.AdHocBand = Ndis802_11OFDM5;
        profile.Channel = Adapter->DefChA;
    } else if (usable & bmG) {
        profile.AdHocBand = Ndis802_11OFDM24;
        profile.Channel = Adapter->DefChB;
    } else if (usable & bmB) {
        profile.AdHocBand = Ndis802_11DS;
        profile.Channel = Adapter->DefChB;
    }
}
