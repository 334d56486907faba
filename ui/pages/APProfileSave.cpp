// Storing and applying the AP profile from the AP pages.

#include "ui/pages/APProfileSave.h"

#include "core/Udebug.h"
#include "core/Udefine.h"
#include "core/WLRecords.h"
#include "ui/UFormMsgBox.h"
#include "vcl/Forms.h"

namespace {

constexpr const char* kStoreFailedText = "The access point settings could not be stored.";

bool StoreAPProfile(CNICAdapter& adapter, const WLProfile& profile) {
    const AnsiString name = TextField(profile.ProfileName);
    if (adapter.UpdateProfile(profile, name))
        return true;
    // Not stored under that name yet (for example the default AP profile,
    // which exists only in memory until the first save).
    if (!adapter.IsProfileExist(name))
        return adapter.AddProfile(profile);
    return false;
}

} // namespace

bool SaveAPProfile(TControl* page, CNICAdapter& adapter, const WLProfile& profile) {
    if (!StoreAPProfile(adapter, profile)) {
        DebugLog("SaveAPProfile: <%s> not stored", TextField(profile.ProfileName).c_str());
        GlobalVar.ShowMsgBox(page, GlobalVar.TextRead("Message", "ErAPStore", kStoreFailedText),
                             MB_ICONEXCLAMATION);
        return false;
    }
    GlobalVar.APProf = profile;
    if (!adapter.EnableZeroCfg)
        adapter.Connect(GlobalVar.APProf);
    NotifyHoldingForm(page, ncShowPage, pgAPInfo);
    return true;
}

void NotifyHoldingForm(TControl* page, int code, int param) {
    TCustomForm* form = GetParentForm(page);
    if (form == nullptr && Application != nullptr)
        form = Application->MainForm();
    if (form != nullptr)
        PostMessage(form->Handle(), NotifyMsg, static_cast<WPARAM>(code), param);
}
