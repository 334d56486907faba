/*
 * Offers the security types that the attached adapter's settings enable and stores the one picked
 * in the profile being edited. EnterPage rebuilds the list through FillSecurityCombo and selects
 * the profile's type; LeavePage writes the selection back when the user goes forward. Both work on
 * the shared GlobalVar.EditProf, whose network mode also decides which types are listed. An
 * adapter has to be attached before the page is entered, or the list stays empty.
 */
#include "ui/wizard/UFrameSecurity.h"

#include "core/UNICAdapter.h"
#include "core/Udefine.h"
#include "ui/PageKit.h"
#include "ui/UFormRes.h"
#include "ui/UtilityGui.h"

namespace {

const char* const kSection = "FrameSecurity";

struct SecurityChoiceRow {
    // A reference, not a copy: the key object has to live as long as the table.
    const NICKey::BoolKey& setting;
    CommonTextIndex text;
    int type;
    bool infrastructureOnly;
};

// In the order the list shows them; LEAP is never offered.
const SecurityChoiceRow kChoices[] = {
    {NICKey::EnableNone, ctEncrypt_None, stNone, false},
    {NICKey::EnableWEP, ctEncrypt_WEP, stWEP, false},
    {NICKey::EnableWPA, ctEncrypt_WPA, stWPA, true},
    {NICKey::EnableWPA2, ctEncrypt_WPA2, stWPA2, true},
    {NICKey::EnableWPA_PSK, ctEncrypt_WPA_PSK, stWPAPSK, true},
    {NICKey::EnableWPA2_PSK, ctEncrypt_WPA2_PSK, stWPA2PSK, true},
    {NICKey::EnableRADIUS, ctEncrypt_Radius, stRADIUS, true},
};

} // namespace

int TwinSecurityType(int type) {
    switch (type) {
    case stWPA:
        return stWPA2;
    case stWPA2:
        return stWPA;
    case stWPAPSK:
        return stWPA2PSK;
    case stWPA2PSK:
        return stWPAPSK;
    default:
        return -1;
    }
}

TFrameSecurity::TFrameSecurity(TComponent* AOwner) : TSkinnedPage(AOwner) {
    SetName("FrameSecurity");
    LbSecuritySet = AddPageLabel(this, "LbSecuritySet", 33, 44, 528, 16, "Security Settings",
                                 PageLabelKind::Title, LabelEnd::Ellipsis);
    LbSecurity = AddInputCaption(this, "LbSecurity", 61, 85, "Encryption Type");
    CmbSecurity = AddPageCombo(this, "CmbSecurity", 206, 81, 0);
    const WizardButtons buttons = AddWizardButtons(this, 1);
    BtnBack = buttons.Back;
    BtnNext = buttons.Next;
    BtnExit = buttons.Exit;
}

void TFrameSecurity::InitPage() {
    LoadTexts(kSection);
    SkinWizardPage(ImgBG, {BtnBack, BtnNext, BtnExit});
    if (FormRes) {
        AddMarkImage(LbSecurity, FormRes->ImgMark);
    }
    ResetPage();
    TSkinnedPage::InitPage();
}

bool TFrameSecurity::EnterPage(TPropertyPageFrame* from, int kind, int param) {
    FillSecurityCombo();
    const int type = GlobalVar.EditProf.EncryptionMethod;
    if (!ComboSelectByData(CmbSecurity, type)) {
        // The stored type may be missing from the list. A WPA2 profile on an adapter with only WPA
        // enabled selects WPA; if neither is listed, the first row is taken, and an empty list is
        // left without a selection.
        const int twin = TwinSecurityType(type);
        if (!(twin >= 0 && ComboSelectByData(CmbSecurity, twin)) &&
            CmbSecurity->Items()->Count() > 0)
            CmbSecurity->SetItemIndex(0);
    }
    return TSkinnedPage::EnterPage(from, kind, param);
}

bool TFrameSecurity::LeavePage(TPropertyPageFrame* to, int kind, int param) {
    if (kind == pdForward) {
        WLProfile& profile = GlobalVar.EditProf;
        const int chosen = SelectedItemValue(CmbSecurity, stNone);
        // Credentials belong to the type they were entered for; the same
        // type keeps them, so Back and Next do not lose what was typed.
        if (chosen != profile.EncryptionMethod) {
            CQVGlobalVar::ClearSecurity(&profile);
            // Set after the clearing, so the new type stands whatever ClearSecurity resets.
            profile.EncryptionMethod = chosen;
        }
    }
    return TSkinnedPage::LeavePage(to, kind, param);
}

void TFrameSecurity::AttachAdapter(CNICAdapter* adapter, int kind, int operateMode) {
    HoldStationEngine(Adapter, adapter, kind, operateMode);
    TSkinnedPage::AttachAdapter(adapter, kind, operateMode);
}

void TFrameSecurity::FillSecurityCombo() {
    CmbSecurity->Clear();
    if (!Adapter)
        return;
    const bool infrastructure = GlobalVar.EditProf.NetworkMode == Ndis802_11Infrastructure;
    for (const SecurityChoiceRow& row : kChoices) {
        if (row.infrastructureOnly && !infrastructure)
            continue;
        // The type travels as the item's data because skipped rows shift the indexes: with WEP
        // switched off and the rest enabled, WPA sits at index 1, not 2.
        if (Adapter->ReadSet(row.setting))
            CmbSecurity->Items()->AddObject(GlobalVar.CommonStr[row.text], ItemData(row.type));
    }
}
