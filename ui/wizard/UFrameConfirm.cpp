// TFrameConfirm: the summary of the editing profile.

#include "ui/wizard/UFrameConfirm.h"

#include "core/Udefine.h"
#include "core/WLRecords.h"
#include "ui/UFormRes.h"

TFrameConfirm::TFrameConfirm(TComponent* AOwner) : TSkinnedPage(AOwner) {
    LbConfirm = MakePageTitle(this, "LbConfirm", 33, 44, 528, 16, "Security Settings", clWhite);
    // Holds the addresses of the members, so the loop can create both labels of a row and store
    // them. Rows are 24 pixels apart, from 85 to 181; a new one needs an entry here and its two
    // members.
    const struct {
        TEllipsisLabel** caption;
        const char* captionName;
        TEllipsisLabel** value;
        const char* valueName;
        int top;
        const char* text;
    } pairs[] = {
        {&LbSSID, "LbSSID", &LblSSID, "LblSSID", 85, "Network Name(SSID)"},
        {&LbNetType, "LbNetType", &LblNetType, "LblNetType", 109, "Network Type"},
        {&LbWlMode, "LbWlMode", &LblWlMode, "LblWlMode", 133, "Network Mode"},
        {&LbChannel, "LbChannel", &LblChannel, "LblChannel", 157, "Channel"},
        {&LbSecurity, "LbSecurity", &LblSecurity, "LblSecurity", 181, "Security"},
    };
    for (const auto& pair : pairs) {
        *pair.caption =
            MakePageLabel(this, pair.captionName, 61, pair.top, 140, 13, pair.text, true);
        *pair.value = MakePageLabel(this, pair.valueName, 206, pair.top, 363, 13, "", false);
    }
    BtnBack = MakePageButton(this, "BtnBack", 341, 236, 58, 21);
    BtnSave = MakePageButton(this, "BtnSave", 407, 236, 58, 21);
    BtnExit = MakePageButton(this, "BtnExit", 473, 236, 58, 21);
}

void TFrameConfirm::InitPage() {
    LoadTexts("FrameConfirm");
    if (FormRes) {
        ImgBG->SetPicture(FormRes->ImgFrProfSet->Picture());
        SetPageButtonFaces(BtnBack, FormRes->ImgBtnBack, FormRes->ImgBtnBackOn);
        SetPageButtonFaces(BtnSave, FormRes->ImgBtnSave, FormRes->ImgBtnSaveOn);
        SetPageButtonFaces(BtnExit, FormRes->ImgBtnExit, FormRes->ImgBtnExitOn);
        // Captions alone get a mark; the value labels stay bare.
        for (TEllipsisLabel* caption : {LbSSID, LbNetType, LbWlMode, LbChannel, LbSecurity})
            AddMarkImage(caption, FormRes->ImgMark);
    }
    // The faces may have changed the widths, so the row is rebuilt from the right edge 531, Exit
    // first because the others hang on it: widths of 70 give 461, 383 and 305.
    BtnExit->SetLeft(531 - BtnExit->Width());
    BtnSave->SetLeft(BtnExit->Left() - 8 - BtnSave->Width());
    BtnBack->SetLeft(BtnSave->Left() - 8 - BtnBack->Width());
    ResetPage();
    TSkinnedPage::InitPage();
}

bool TFrameConfirm::EnterPage(TPropertyPageFrame* from, int kind, int param) {
    // Read anew on each entry, so the labels follow what was changed in the shared profile since.
    // Adapter may be null here, when no station attach has come.
    const WLProfile& profile = GlobalVar.EditProf;
    const ProfileDescription description = DescribeProfile(profile, Adapter);
    LblSSID->SetCaption(TextField(profile.Ssid1));
    LblNetType->SetCaption(description.NetType);
    LblWlMode->SetCaption(description.WlMode);
    LblChannel->SetCaption(description.Channel);
    LblSecurity->SetCaption(description.Security);
    return TSkinnedPage::EnterPage(from, kind, param);
}

void TFrameConfirm::AttachAdapter(CNICAdapter* adapter, int kind, int operateMode) {
    // Takes the engine when bit 0 of operateMode is clear; an attach with the bit set leaves
    // Adapter alone. The base gets the call in either case.
    if (kind == akAttach && adapter && (operateMode & 1) == 0) {
        Adapter = adapter;
    } else if (kind == akDetach) {
        // Reset comes first, while Adapter is still set.
        ResetPage();
        Adapter = nullptr;
    }
    TSkinnedPage::AttachAdapter(adapter, kind, operateMode);
}
