// Building blocks of the wizard's credential pages.

#include "ui/wizard/SecurityPageParts.h"

#include "core/UNICAdapter.h"
#include "core/Udefine.h"
#include "ui/PropertyPageFrameUnit.h"
#include "ui/UFormRes.h"
#include "ui/UtilityGui.h"
#include "vendor/include/VantorWLTypes.h"

#include <cstdint>

namespace security_page {

namespace {

constexpr int kPageWidth = 595;
constexpr int kPageHeight = 317;
constexpr int kInputWidth = 188;
constexpr int kInputHeight = 21;
constexpr int kButtonTop = 236;
constexpr int kButtonWidth = 58;
constexpr int kButtonHeight = 21;
constexpr int kButtonsRight = 531;
constexpr int kButtonGap = 8;
constexpr TColor kCaptionColor = 0x4F4F4F;
constexpr TColor kTitleColor = 0xFFFFFF;
constexpr UINT kExclamationBox = 0x30;

// Creates a control with page as both owner and parent: the owner frees it, so callers keep a
// plain pointer and must not delete it. Control needs a constructor that takes the owner.
template <typename Control>
Control* Place(TPropertyPageFrame* page, const char* name, int left, int top, int width,
               int height) {
    auto* control = new Control(page);
    control->SetName(name);
    control->SetParent(page);
    control->SetBounds(left, top, width, height);
    return control;
}

void UseInputFont(TControl* control) {
    control->Font()->SetName("Tahoma");
    // A negative height asks for the character height without leading, here 11 pixels; a positive
    // one would set the whole cell.
    control->Font()->SetHeight(-11);
}

} // namespace

TImage* AddBackground(TPropertyPageFrame* page) {
    return Place<TImage>(page, "ImgBG", 0, 0, kPageWidth, kPageHeight);
}

TEllipsisLabel* AddTitle(TPropertyPageFrame* page, const char* name, const char* caption) {
    auto* label = Place<TEllipsisLabel>(page, name, 33, 44, 528, 16);
    label->SetAutoSize(false);
    label->SetTransparent(true);
    label->Font()->SetName("Arial");
    label->Font()->SetHeight(-13);
    label->Font()->SetStyle(fsBold);
    label->Font()->SetColor(kTitleColor);
    label->SetCaption(caption);
    return label;
}

TEllipsisLabel* AddCaption(TPropertyPageFrame* page, const char* name, int left, int top,
                           const char* caption) {
    auto* label = Place<TEllipsisLabel>(page, name, left, top, 140, 13);
    label->SetAutoSize(false);
    label->SetTransparent(true);
    // With auto-size off the label stays 140 wide, so a longer text ends in dots instead of
    // running under the input: a caption at 61 stops at 201, its input starts at 206.
    label->SetEllipsisEnd(true);
    UseInputFont(label);
    label->Font()->SetStyle(fsBold);
    label->Font()->SetColor(kCaptionColor);
    label->SetCaption(caption);
    return label;
}

TComboBox* AddCombo(TPropertyPageFrame* page, const char* name, int left, int top, int tabOrder) {
    auto* combo = Place<TComboBox>(page, name, left, top, kInputWidth, kInputHeight);
    combo->SetStyle(csDropDownList);
    combo->SetTabOrder(tabOrder);
    UseInputFont(combo);
    return combo;
}

TEdit* AddEdit(TPropertyPageFrame* page, const char* name, int left, int top, int tabOrder,
               int maxLength, bool secret) {
    auto* edit = Place<TEdit>(page, name, left, top, kInputWidth, kInputHeight);
    edit->SetTabOrder(tabOrder);
    edit->SetMaxLength(maxLength);
    if (secret)
        edit->SetPasswordChar('*');
    UseInputFont(edit);
    return edit;
}

WizardButtons AddWizardButtons(TPropertyPageFrame* page, int firstTabOrder) {
    WizardButtons buttons;
    // Pairs the address of each member with the control's name, so one loop creates the buttons
    // and fills the struct.
    const std::pair<TQVBitmapBtn**, const char*> order[] = {
        {&buttons.Back, "BtnBack"}, {&buttons.Next, "BtnNext"}, {&buttons.Exit, "BtnExit"}};
    int left = 341;
    int tabOrder = firstTabOrder;
    for (const auto& [slot, name] : order) {
        auto* button =
            Place<TQVBitmapBtn>(page, name, left, kButtonTop, kButtonWidth, kButtonHeight);
        button->SetTabOrder(tabOrder++);
        button->SetTabStop(false);
        button->SetNoFocusRect(true);
        button->SetAutoShape(true);
        *slot = button;
        left += kButtonWidth + 2 * kButtonGap;
    }
    return buttons;
}

void ApplyWizardSkin(TImage* background, const WizardButtons& buttons) {
    if (FormRes) {
        background->SetPicture(FormRes->ImgFrProfSet->Picture());
        SetSkinFaces(buttons.Back, FormRes->ImgBtnBack, FormRes->ImgBtnBack, FormRes->ImgBtnBackOn,
                     true);
        SetSkinFaces(buttons.Next, FormRes->ImgBtnNext, FormRes->ImgBtnNext, FormRes->ImgBtnNextOn,
                     true);
        SetSkinFaces(buttons.Exit, FormRes->ImgBtnExit, FormRes->ImgBtnExit, FormRes->ImgBtnExitOn,
                     true);
    }
    // The faces may have changed the widths: lay the row out from the right.
    int right = kButtonsRight;
    // Exit goes first because each button is placed from the left edge of the one to its right.
    // With widths of 58: Exit at 531 - 58 = 473, Next at 465 - 58 = 407, Back at 399 - 58 = 341.
    for (TQVBitmapBtn* button : {buttons.Exit, buttons.Next, buttons.Back}) {
        button->SetLeft(right - button->Width());
        right = button->Left() - kButtonGap;
    }
}

bool ApplyStationAttach(CNICAdapter*& held, CNICAdapter* adapter, int kind, int operateMode,
                        const std::function<void()>& reset) {
    // Detach is handled before the tests of adapter and mode, so a page lets go whatever those
    // hold. reset runs while held is still set, so it can still reach the engine.
    if (kind == akDetach) {
        reset();
        held = nullptr;
        return true;
    }
    // Bit 0 alone of operateMode decides the mode. A refused call leaves held as it was.
    if (kind != akAttach || !adapter || (operateMode & 1) != pkStation)
        return false;
    held = adapter;
    return true;
}

bool AnswerEraseBackground(TMessage& message) {
    if (message.Msg != WM_ERASEBKGND)
        return false;
    // A result of 1 tells Windows the background is done; erasing it first could make the page
    // flicker under the image.
    message.Result = 1;
    return true;
}

int SelectedData(TComboBox* combo, int def) {
    const int item = combo->ItemIndex();
    if (item < 0)
        return def;
    return static_cast<int>(reinterpret_cast<std::intptr_t>(combo->Items()->Objects(item)));
}

void AddItem(TComboBox* combo, const AnsiString& text, int data) {
    // The number travels in the item's pointer slot and is no address; widening through intptr_t
    // keeps the sign, so SelectedData gets -1 back as -1.
    combo->Items()->AddObject(text, reinterpret_cast<void*>(static_cast<std::intptr_t>(data)));
}

void SelectDataOrFirst(TComboBox* combo, int data) {
    // An empty list stays without a selection, and SelectedData then answers with its default.
    if (!ComboSelectByData(combo, data) && combo->Items()->Count() > 0)
        combo->SetItemIndex(0);
}

void FillCipherCombo(TComboBox* combo, CNICAdapter* adapter) {
    // Cleared before the engine test, so no old ciphers remain. TKIP is added first and is thus
    // what SelectDataOrFirst falls back on when both are allowed.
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
    // Clearing the mark makes this happen once: the following key presses extend the new text.
    edit->SetStoredValue(false);
}

void ShowMessage(TPropertyPageFrame* page, const char* key, const char* def) {
    GlobalVar.ShowMsgBox(page, GlobalVar.TextRead("Message", key, def), kExclamationBox);
}

} // namespace security_page
