// TFrameWEP: controls, key lengths, typing and generation rules, and what
// Next stores.

#include "ui/wizard/UFrameWEP.h"

#include "core/UNICAdapter.h"
#include "core/Udefine.h"
#include "core/WLRecords.h"
#include "ui/UFormRes.h"
#include "ui/UtilityGui.h"
#include "ui/wizard/SecurityPageParts.h"
#include "vcl/SysUtils.h"

namespace {

constexpr int kPhraseLimit = 255;
constexpr int kKeyLeft = 206;
constexpr int kKeyTop = 177;

} // namespace

TFrameWEP::TFrameWEP(TComponent* AOwner) : TPropertyPageFrame(AOwner) {
    using namespace security_page;
    SetBounds(0, 0, 595, 317);
    ImgBG = AddBackground(this);
    LbWEPSet = AddTitle(this, "LbWEPSet", "Security Settings");
    LbWEP = AddCaption(this, "LbWEP", 61, 85, "WEP");
    LbAuthen = AddCaption(this, "LbAuthen", 61, 109, "Authentication Type");
    LbPhrase = AddCaption(this, "LbPhrase", 61, 133, "Pass Phrase");
    LbDefKey = AddCaption(this, "LbDefKey", 61, 157, "Transmit Key");
    LbKey = AddCaption(this, "LbKey", 61, 181, "Key");
    CmbWEP = AddCombo(this, "CmbWEP", 206, 81, 0);
    CmbWEP->OnSelect = [this](TObject* sender) { CmbWEPSelect(sender); };
    CmbAuthen = AddCombo(this, "CmbAuthen", 206, 105, 1);
    EdtPhrase = AddEdit(this, "EdtPhrase", 206, 129, 2, kPhraseLimit, true);
    EdtPhrase->OnChange = [this](TObject* sender) { EdtPhraseChange(sender); };
    EdtPhrase->OnKeyPress = [this](TObject* sender, char& key) { EdtPhraseKeyPress(sender, key); };
    CmbDefKey = AddCombo(this, "CmbDefKey", 206, 153, 3);
    CmbDefKey->OnSelect = [this](TObject* sender) { CmbDefKeySelect(sender); };
    // Addresses of the members, so that the loop can both create the edits and assign them.
    TEdit** keys[] = {&EdtKey1, &EdtKey2, &EdtKey3, &EdtKey4};
    const char* names[] = {"EdtKey1", "EdtKey2", "EdtKey3", "EdtKey4"};
    // The edits take positions 4 to 7, after the four controls above, and the buttons go on from
    // 8. Their length limit starts at 0 because CmbWEPSelect sets it from the level's rule.
    for (int i = 0; i < 4; ++i) {
        // The four edits share one place: only the transmit key's shows.
        TEdit* edit = AddEdit(this, names[i], kKeyLeft, kKeyTop, 4 + i, 0, true);
        edit->OnKeyPress = [this](TObject* sender, char& key) { EdtKey1KeyPress(sender, key); };
        *keys[i] = edit;
    }
    // Only key 1 gives up the pass phrase it was generated from.
    EdtKey1->OnChange = [this](TObject* sender) { EdtKey1Change(sender); };
    const WizardButtons buttons = AddWizardButtons(this, 8);
    BtnBack = buttons.Back;
    BtnNext = buttons.Next;
    BtnExit = buttons.Exit;
}

void TFrameWEP::InitPage() {
    using security_page::AddItem;
    LoadTexts(Rules().Section);
    security_page::ApplyWizardSkin(ImgBG, {BtnBack, BtnNext, BtnExit});
    TImage* mark = FormRes ? FormRes->ImgMark : nullptr;
    for (TControl* label : {LbWEP, LbAuthen, LbPhrase, LbDefKey, LbKey})
        AddMarkImage(label, mark);
    CmbAuthen->Clear();
    for (const WepListItem& item : WepAuthenticationList(Rules()))
        AddItem(CmbAuthen, GlobalVar.CommonStr[item.Text], item.Data);
    CmbDefKey->Clear();
    // The list shows 1 to 4 but carries 0 to 3: choosing "3" makes LeavePage store 2 as
    // DefaultKey.
    for (int i = 0; i < 4; ++i)
        AddItem(CmbDefKey, IntToStr(i + 1), i);
    ResetPage();
    TPropertyPageFrame::InitPage();
}

void TFrameWEP::AttachAdapter(CNICAdapter* adapter, int kind, int operateMode) {
    // Has to come before FillWepCombo, which reads the settings through Adapter without testing
    // it. When the helper returns false, neither the list nor the base class sees the call.
    if (!security_page::ApplyStationAttach(Adapter, adapter, kind, operateMode,
                                           [this] { ResetPage(); }))
        return;
    // The levels offered are read at attach only.
    if (kind == akAttach)
        FillWepCombo();
    TPropertyPageFrame::AttachAdapter(adapter, kind, operateMode);
}

void TFrameWEP::WndProc(TMessage& message) {
    if (security_page::AnswerEraseBackground(message))
        return;
    TPropertyPageFrame::WndProc(message);
}

void TFrameWEP::EnableKeyControls(KeyControlMode mode) {
    const KeyControlStates states = KeyControlsOf(mode);
    EdtPhrase->SetEnabled(states.Phrase);
    CmbDefKey->SetEnabled(states.Keys);
    // All four edits are switched, the three hidden ones too, so that choosing another transmit
    // key needs no further enabling.
    for (int i = 0; i < 4; ++i)
        KeyEdit(i)->SetEnabled(states.Keys);
}

TEdit* TFrameWEP::KeyEdit(int keyIndex) const {
    TEdit* const edits[] = {EdtKey1, EdtKey2, EdtKey3, EdtKey4};
    // The mask keeps the index within the array: 4 wraps round to key 1.
    return edits[keyIndex & 3];
}

int TFrameWEP::SelectedLevel() const {
    // Without a selection this is wepNone, which makes EdtPhraseChange do nothing and LeavePage
    // refuse to go forward.
    return security_page::SelectedData(CmbWEP, wepNone);
}

// Changes only which edit is in view and its caption. The hidden edits keep their text, and
// LeavePage reads all four. EnterPage and LeavePage call this themselves after selecting an item
// in code.
void TFrameWEP::CmbDefKeySelect(TObject*) {
    const int index = CmbDefKey->ItemIndex();
    if (index < 0)
        return;
    const int keyIndex = security_page::SelectedData(CmbDefKey, 0);
    for (int i = 0; i < 4; ++i)
        KeyEdit(i)->SetVisible(i == keyIndex);
    LbKey->SetCaption(KeyCaption(GlobalVar, Rules(), keyIndex));
}

void TFrameWEP::EdtPhraseKeyPress(TObject*, char&) {
    // Emptying a stored pass phrase also empties the keys (its change rule).
    security_page::ReplaceStoredValue(EdtPhrase);
}

void TFrameWEP::EdtKey1KeyPress(TObject* Sender, char&) {
    // One handler serves the four key edits, so the sender tells which of them is being typed in.
    if (auto* edit = dynamic_cast<TEdit*>(Sender))
        security_page::ReplaceStoredValue(edit);
}

void TFrameWEP::EdtKey1Change(TObject*) {
    // Loading covers EnterPage filling the edits, Generating covers EdtPhraseChange writing the
    // keys. Without the second test, the first generated key would wipe the pass phrase it was
    // just made from.
    if (Loading || Generating)
        return;
    // A key typed by hand no longer comes from the pass phrase.
    Loading = true;
    // Loading has to be set here: emptying the phrase runs EdtPhraseChange, which would otherwise
    // take the empty text as a reason to empty all four keys, including the one being typed.
    EdtPhrase->SetText("");
    EdtPhrase->SetStoredValue(false);
    Loading = false;
}
