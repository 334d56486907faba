/*
 * Creates the labels, lists and buttons of a wizard page with a uniform look, and reads back the
 * integers stored in list items. The page passed in becomes both owner and parent of a new
 * control, so it handles its lifetime as well as its display. Buttons are made at a fixed size
 * first, given pictures when available, and can then be lined up from the right.
 */
#include "ui/wizard/WizardLayout.h"

#include "ui/UFormRes.h"

namespace {

// TColor keeps blue in the high byte and red in the low one; these values have three equal bytes,
// so the order makes no difference.
constexpr TColor kCaptionColor = 0x4F4F4F;
constexpr TColor kTitleColor = 0xFFFFFF;
constexpr TColor kSideTitleColor = 0x818181;
constexpr int kButtonWidth = 58;
constexpr int kButtonHeight = 21;
constexpr int kButtonGap = 8;

} // namespace

TEllipsisLabel* AddPageLabel(TWinControl* page, const char* name, int left, int top, int width,
                             int height, const char* caption, PageLabelKind kind) {
    auto* label = new TEllipsisLabel(page);
    label->SetName(name);
    label->SetParent(page);
    label->SetAutoSize(false);
    label->SetBounds(left, top, width, height);
    const bool title = kind == PageLabelKind::Title || kind == PageLabelKind::SideTitle;
    label->Font()->SetName(title ? "Arial" : "Tahoma");
    // A negative height asks for the character height in pixels, without the internal leading.
    label->Font()->SetHeight(title ? -13 : -11);
    label->Font()->SetStyle(kind == PageLabelKind::Value ? 0u : static_cast<TFontStyles>(fsBold));
    label->Font()->SetColor(kind == PageLabelKind::Title       ? kTitleColor
                            : kind == PageLabelKind::SideTitle ? kSideTitleColor
                                                               : kCaptionColor);
    label->SetTransparent(true);
    label->SetEllipsisEnd(true);
    label->SetCaption(caption);
    return label;
}

TComboBox* AddPageCombo(TWinControl* page, const char* name, int left, int top, int tabOrder) {
    auto* combo = new TComboBox(page);
    combo->SetName(name);
    combo->SetParent(page);
    // This style lets the user pick an entry but not type one, so a selection always matches an
    // item.
    combo->SetStyle(csDropDownList);
    combo->SetBounds(left, top, 188, 21);
    combo->Font()->SetName("Tahoma");
    combo->Font()->SetHeight(-11);
    combo->SetTabOrder(tabOrder);
    return combo;
}

TQVBitmapBtn* AddPageButton(TWinControl* page, const char* name, int left, int top) {
    auto* button = new TQVBitmapBtn(page);
    button->SetName(name);
    button->SetParent(page);
    button->SetBounds(left, top, kButtonWidth, kButtonHeight);
    button->SetTabStop(false);
    button->SetNoFocusRect(true);
    button->SetAutoShape(true);
    return button;
}

void SkinPageButton(TQVBitmapBtn* button, TImage* face, TImage* faceOn) {
    // Without a face picture the button keeps its present look.
    if (button && face)
        SetSkinFaces(button, face, face, faceOn, true);
}

// Works from the last button to the first, using each one's current width. With an edge of 531 and
// three buttons 58 wide, the left positions become 473, 407 and 341. Widths must therefore be
// final before the call, and no pointer may be null.
void AlignButtonsRight(std::initializer_list<TControl*> buttons, int rightEdge) {
    int right = rightEdge;
    for (auto it = std::rbegin(buttons); it != std::rend(buttons); ++it) {
        (*it)->SetLeft(right - (*it)->Width());
        right = (*it)->Left() - kButtonGap;
    }
}

// The index is -1 when nothing is selected. The caller cannot tell the fallback from an item that
// stores the same number, so it should choose the fallback with that in mind.
int SelectedItemValue(TComboBox* combo, int fallback) {
    const int index = combo->ItemIndex();
    if (index < 0 || index >= combo->Items()->Count())
        return fallback;
    return ItemValue(combo->Items()->Objects(index));
}
