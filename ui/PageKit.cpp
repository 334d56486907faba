// Building blocks of the pages.

#include "ui/PageKit.h"

#include "ui/UFormRes.h"
#include "ui/UtilityGui.h"

namespace {

constexpr TColor kTitleColor = 0xFFFFFF;
constexpr int kInputHeight = 21;
constexpr int kButtonGap = 8;
constexpr int kWizardButtonTop = 236;
// Matches the default row as well: Exit starts at 473 and is 58 wide, so it ends at 531.
constexpr int kWizardButtonsRight = 531;

// What `prepare` sets is in place before the control gets its parent, where
// it is first polished.
template <typename Control, typename Prepare>
Control* PlacePrepared(TWinControl* page, const char* name, int left, int top, int width,
                       int height, Prepare prepare) {
    auto* control = new Control(page);
    control->SetName(name);
    prepare(*control);
    control->SetParent(page);
    control->SetBounds(left, top, width, height);
    return control;
}

template <typename Control>
Control* Place(TWinControl* page, const char* name, int left, int top, int width, int height) {
    return PlacePrepared<Control>(page, name, left, top, width, height, [](Control&) {});
}

void UseInputFont(TControl* control) {
    control->Font()->SetName("Tahoma");
    // A negative height asks for characters 11 pixels high without internal leading; a positive 11
    // would mean the whole cell and give smaller text.
    control->Font()->SetHeight(-11);
}

} // namespace

void UseCaptionFont(TControl* control) {
    control->Font()->SetName("Tahoma");
    control->Font()->SetHeight(-11);
    control->Font()->SetStyle(TFontStyles(fsBold));
    control->Font()->SetColor(kPageTextColor);
}

TEllipsisLabel* AddPageLabel(TWinControl* page, const char* name, int left, int top, int width,
                             int height, const char* caption, PageLabelKind kind, LabelEnd end) {
    auto* label = Place<TEllipsisLabel>(page, name, left, top, width, height);
    // Goes before the font and the caption: an auto-sizing label would fit itself to its text and
    // give up the bounds Place has just set.
    label->SetAutoSize(false);
    const bool title = kind == PageLabelKind::Title || kind == PageLabelKind::SideTitle;
    label->Font()->SetName(title ? "Arial" : "Tahoma");
    label->Font()->SetHeight(title ? -13 : -11);
    label->Font()->SetStyle(kind == PageLabelKind::Value ? TFontStyles(0) : TFontStyles(fsBold));
    label->Font()->SetColor(kind == PageLabelKind::Title       ? kTitleColor
                            : kind == PageLabelKind::SideTitle ? kSideTitleColor
                                                               : kPageTextColor);
    label->SetTransparent(true);
    // A Value label gets the ellipsis under ByKind but not under Clip; a title or caption gets it
    // only when Ellipsis is asked for.
    if (end == LabelEnd::Ellipsis || (end == LabelEnd::ByKind && kind == PageLabelKind::Value))
        label->SetEllipsisEnd(true);
    label->SetCaption(caption);
    return label;
}

TEllipsisLabel* AddInputCaption(TWinControl* page, const char* name, int left, int top,
                                const char* caption) {
    // Ellipsis has to be named here, because ByKind would clip a label of kind Caption.
    return AddPageLabel(page, name, left, top, 140, 13, caption, PageLabelKind::Caption,
                        LabelEnd::Ellipsis);
}

// Writes each new label through the pointers in its pair, so both must point at real label
// members. Values start empty and are filled in later by the page.
void AddLabelPairs(TWinControl* page, std::span<const PageLabelPair> pairs,
                   const PairColumns& columns) {
    for (const PageLabelPair& pair : pairs) {
        *pair.Caption = AddPageLabel(page, pair.CaptionName, columns.CaptionLeft, pair.Top,
                                     columns.CaptionWidth, 13, pair.Text, PageLabelKind::Caption);
        *pair.Value = AddPageLabel(page, pair.ValueName, columns.ValueLeft, pair.Top,
                                   columns.ValueWidth, 13, "", PageLabelKind::Value);
    }
}

TComboBox* AddPageCombo(TWinControl* page, const char* name, int left, int top, int tabOrder,
                        int width) {
    // A drop-down list from the start: a box polished as an editable one
    // makes an edit it never uses.
    auto* combo = PlacePrepared<TComboBox>(page, name, left, top, width, kInputHeight,
                                           [](TComboBox& c) { c.SetStyle(csDropDownList); });
    // A tab order is a place among the parent's controls, so it is set once PlacePrepared has
    // given the box its parent.
    combo->SetTabOrder(tabOrder);
    UseInputFont(combo);
    return combo;
}

TEdit* AddPageEdit(TWinControl* page, const char* name, int left, int top, int tabOrder,
                   int maxLength, bool secret, int width) {
    auto* edit = Place<TEdit>(page, name, left, top, width, kInputHeight);
    edit->SetTabOrder(tabOrder);
    edit->SetMaxLength(maxLength);
    if (secret)
        edit->SetPasswordChar('*');
    UseInputFont(edit);
    return edit;
}

TQVBitmapBtn* AddPageButton(TWinControl* page, const char* name, int left, int top, int width,
                            int height, PageButtonKind kind) {
    auto* button = Place<TQVBitmapBtn>(page, name, left, top, width, height);
    button->SetTabStop(false);
    button->SetNoFocusRect(true);
    if (kind == PageButtonKind::Shaped)
        button->SetAutoShape(true);
    else
        button->SetCursor(crHandPoint);
    return button;
}

// Without a button or a face nothing is touched and the button keeps its present look. The hot
// face is not checked here but handed to SetSkinFaces as it comes.
void SkinPageButton(TQVBitmapBtn* button, TImage* face, TImage* faceOn) {
    if (button && face)
        SetSkinFaces(button, face, face, faceOn, true);
}

// Works from the last button to the first, since each position follows from the button on its
// right. With three buttons 58 wide and an edge of 531 the lefts become 473, then 531 - 58 - 8 -
// 58 = 407, then 341. The widths are read here, so faces that change them must be set before the
// call, and each pointer must be valid.
void AlignButtonsRight(std::initializer_list<TControl*> buttons, int rightEdge) {
    int right = rightEdge;
    for (auto it = std::rbegin(buttons); it != std::rend(buttons); ++it) {
        (*it)->SetLeft(right - (*it)->Width());
        right = (*it)->Left() - kButtonGap;
    }
}

WizardButtons AddWizardButtons(TWinControl* page, int firstTabOrder, const char* nextName) {
    WizardButtons buttons;
    // Pointers to the members of the local struct let one loop create and store all three. The
    // order of this table is both the left-to-right order and the tab order.
    const std::pair<TQVBitmapBtn**, const char*> order[] = {
        {&buttons.Back, "BtnBack"}, {&buttons.Next, nextName}, {&buttons.Exit, "BtnExit"}};
    int left = 341;
    int tabOrder = firstTabOrder;
    for (const auto& [slot, name] : order) {
        *slot = AddPageButton(page, name, left, kWizardButtonTop);
        (*slot)->SetTabOrder(tabOrder++);
        // With the default width of 58 each step is 66 pixels: 341, 407, 473.
        left += (*slot)->Width() + kButtonGap;
    }
    return buttons;
}

// Safe to call again with another saveFace, as the middle button simply gets the other pair of
// faces and the row is laid out afresh.
void SkinWizardPage(TImage* background, const WizardButtons& buttons, bool saveFace) {
    if (FormRes) {
        background->SetPicture(FormRes->ImgFrProfSet->Picture());
        SkinPageButton(buttons.Back, FormRes->ImgBtnBack, FormRes->ImgBtnBackOn);
        if (saveFace)
            SkinPageButton(buttons.Next, FormRes->ImgBtnSave, FormRes->ImgBtnSaveOn);
        else
            SkinPageButton(buttons.Next, FormRes->ImgBtnNext, FormRes->ImgBtnNextOn);
        SkinPageButton(buttons.Exit, FormRes->ImgBtnExit, FormRes->ImgBtnExitOn);
    }
    // Comes after the faces because they may change the widths, and outside the condition so that
    // the row is aligned even when there is no FormRes to take pictures from.
    AlignButtonsRight({buttons.Back, buttons.Next, buttons.Exit}, kWizardButtonsRight);
}

void AddItem(TComboBox* combo, const AnsiString& text, int value) {
    // The number itself is stored in the object pointer. Nothing is allocated, so nothing has to
    // be freed, and the pointer must never be dereferenced.
    combo->Items()->AddObject(text, ItemData(value));
}

int SelectedItemValue(TComboBox* combo, int fallback) {
    const int index = combo->ItemIndex();
    // A list without a selection has the index -1 and ends here.
    if (index < 0 || index >= combo->Items()->Count())
        return fallback;
    // An item stored with value 0 has a null object and still answers 0, not the fallback; callers
    // that must tell the two apart need a fallback no item uses.
    return ItemValue(combo->Items()->Objects(index));
}

void SelectValueOrFirst(TComboBox* combo, int value) {
    // The first item is taken only when no item carries the value; an empty list is left without a
    // selection.
    if (!ComboSelectByData(combo, value) && combo->Items()->Count() > 0)
        combo->SetItemIndex(0);
}
