// The credential pages' cipher list and secret edits.

#include "ui/wizard/SecurityPageParts.h"

#include "core/UNICAdapter.h"
#include "core/Udefine.h"
#include "ui/PageKit.h"
#include "vendor/include/VantorWLTypes.h"

namespace security_page {

void FillCipherCombo(TComboBox* combo, CNICAdapter* adapter) {
    combo->Clear();
    if (!adapter)
        return;
    if (adapter->ReadSet(NICKey::EnableTKIP))
        AddItem(combo, GlobalVar.CommonStr[ctWPA_TKIP], wcTKIP);
    if (adapter->ReadSet(NICKey::EnableAES))
        AddItem(combo, GlobalVar.CommonStr[ctWPA_AES], wcAES);
}

void ReplaceStoredValue(TEdit* edit) {
    if (!edit->StoredValue())
        return;
    edit->SetText("");
    edit->SetStoredValue(false);
}

} // namespace security_page
