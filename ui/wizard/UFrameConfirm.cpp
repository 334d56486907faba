// TFrameConfirm: the summary of the editing profile.

#include "ui/wizard/UFrameConfirm.h"

#include "core/Udefine.h"
#include "core/WLRecords.h"
#include "ui/PageKit.h"
#include "ui/UFormRes.h"
#include "ui/pages/ProfileDescription.h"

TFrameConfirm::TFrameConfirm(TComponent* AOwner) : TSkinnedPage(AOwner) {
    LbConfirm =
        AddPageLabel(this, "LbConfirm", 33, 44, 528, 16, "Security Settings", PageLabelKind::Title);
    const PageLabelPair pairs[] = {
        {&LbSSID, "LbSSID", &LblSSID, "LblSSID", 85, "Network Name(SSID)"},
        {&LbNetType, "LbNetType", &LblNetType, "LblNetType", 109, "Network Type"},
        {&LbWlMode, "LbWlMode", &LblWlMode, "LblWlMode", 133, "Network Mode"},
        {&LbChannel, "LbChannel", &LblChannel, "LblChannel", 157, "Channel"},
        {&LbSecurity, "LbSecurity", &LblSecurity, "LblSecurity", 181, "Security"},
    };
    AddLabelPairs(this, pairs, {61, 140, 206, 363});
    const WizardButtons buttons = AddWizardButtons(this, 0, "BtnSave");
    BtnBack = buttons.Back;
    BtnSave = buttons.Next;
    BtnExit = buttons.Exit;
}

void TFrameConfirm::InitPage() {
    LoadTexts("FrameConfirm");
    SkinWizardPage(ImgBG, {BtnBack, BtnSave, BtnExit}, true);
    if (FormRes) {
        for (TEllipsisLabel* caption : {LbSSID, LbNetType, LbWlMode, LbChannel, LbSecurity})
            AddMarkImage(caption, FormRes->ImgMark);
    }
    ResetPage();
    TSkinnedPage::InitPage();
}

bool TFrameConfirm::EnterPage(TPropertyPageFrame* from, int kind, int param) {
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
    HoldStationEngine(Adapter, adapter, kind, operateMode);
    TSkinnedPage::AttachAdapter(adapter, kind, operateMode);
}
