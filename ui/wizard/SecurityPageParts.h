#pragma once
// What the wizard's three credential pages (WEP, WPA-PSK, 802.1x) build
// alike: their skinned background, captions, inputs and wizard buttons, the
// replace-not-extend rule of a secret edit and their messages.

#include "controls/EllipsisLabel.h"
#include "controls/QVBitmapBtn.h"
#include "vcl/ExtCtrls.h"
#include "vcl/StdCtrls.h"

#include <functional>

class CNICAdapter;
class TPropertyPageFrame;

namespace security_page {

// The full-size background image (595 x 317), lowest on the page.
TImage* AddBackground(TPropertyPageFrame* page);
// The white title at 33, 44 (528 x 16).
TEllipsisLabel* AddTitle(TPropertyPageFrame* page, const char* name, const char* caption);
// A grey bold caption of 140 x 13.
TEllipsisLabel* AddCaption(TPropertyPageFrame* page, const char* name, int left, int top,
                           const char* caption);
// A drop-down list of 188 x 21.
TComboBox* AddCombo(TPropertyPageFrame* page, const char* name, int left, int top, int tabOrder);
// An edit of 188 x 21; a secret one always shows its text masked.
TEdit* AddEdit(TPropertyPageFrame* page, const char* name, int left, int top, int tabOrder,
               int maxLength, bool secret);

struct WizardButtons {
    TQVBitmapBtn* Back = nullptr;
    TQVBitmapBtn* Next = nullptr;
    TQVBitmapBtn* Exit = nullptr;
};
// Back, Next and Exit at 341, 407, 473 (top 236, 58 x 21), outside the tab
// cycle; their clicks are bound by the wizard host.
WizardButtons AddWizardButtons(TPropertyPageFrame* page, int firstTabOrder);
// The wizard skin: the background picture and the button faces; the
// buttons right-aligned from x 531, 8 pixels apart.
void ApplyWizardSkin(TImage* background, const WizardButtons& buttons);

// An attach call on a station page's engine member: kept on attach in
// station mode, forgotten (after reset) on detach. False when the call
// means nothing to the page (no engine, AP mode): not even the base runs.
bool ApplyStationAttach(CNICAdapter*& held, CNICAdapter* adapter, int kind, int operateMode,
                        const std::function<void()>& reset);

// WM_ERASEBKGND answered with 1: the full-size background covers the page.
bool AnswerEraseBackground(TMessage& message);

// The value stored with a combo's selected item; def when none is selected.
int SelectedData(TComboBox* combo, int def);
// Adds an item whose stored value is data.
void AddItem(TComboBox* combo, const AnsiString& text, int data);
// Selects the item of data, else the first item (when there is one).
void SelectDataOrFirst(TComboBox* combo, int data);

// The cipher list of the WPA pages: TKIP and AES as their settings allow;
// empty without an engine.
void FillCipherCombo(TComboBox* combo, CNICAdapter* adapter);

// The first key press into an edit that shows a stored value empties it,
// so a stored secret is replaced, never extended.
void ReplaceStoredValue(TEdit* edit);

// The text of key in the string file's section "Message" (def when absent)
// in an exclamation box owned by page.
void ShowMessage(TPropertyPageFrame* page, const char* key, const char* def);

} // namespace security_page
