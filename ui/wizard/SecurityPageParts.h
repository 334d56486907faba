#pragma once
// What the wizard's credential pages (WEP, WPA-PSK, 802.1x) share beyond the
// page kit: the WPA cipher list and the replace-not-extend rule of a secret
// edit.

#include "vcl/StdCtrls.h"

class CNICAdapter;

namespace security_page {

// The cipher list of the WPA pages: TKIP and AES as their settings allow;
// empty without an engine.
void FillCipherCombo(TComboBox* combo, CNICAdapter* adapter);

// The first key press into an edit that shows a stored value empties it,
// so a stored secret is replaced, never extended.
void ReplaceStoredValue(TEdit* edit);

} // namespace security_page
