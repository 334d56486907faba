#pragma once
// The building blocks every page, the wizard's pages and the chart window
// are laid out with: labels in the pages' fonts and colours, drop-down lists
// and edits, skinned buttons laid out from a right edge, caption and value
// pairs, the wizard's button row, and small integers stored as combo items'
// objects.

#include "controls/EllipsisLabel.h"
#include "controls/QVBitmapBtn.h"
#include "vcl/ExtCtrls.h"
#include "vcl/StdCtrls.h"

#include <cstdint>
#include <initializer_list>
#include <span>

// Captions and values.
constexpr TColor kPageTextColor = 0x4F4F4F;
// The title over a page's right-hand column.
constexpr TColor kSideTitleColor = 0x818181;
// The row of the network or profile in use.
constexpr TColor kInUseRowColor = 0xF7F5EA;

enum class PageLabelKind {
    Title,     // Arial 13 px, bold, white
    SideTitle, // Arial 13 px, bold, kSideTitleColor
    Caption,   // Tahoma 11 px, bold, kPageTextColor
    Value,     // Tahoma 11 px, regular, kPageTextColor
};
// How a caption longer than its label ends: ByKind cuts a value with an end
// ellipsis and clips the other kinds.
enum class LabelEnd { ByKind, Clip, Ellipsis };

// The captions' font (Tahoma 11 px bold, the page text colour) on a control
// that is no label: a check box, a read-only value edit.
void UseCaptionFont(TControl* control);

// A transparent label of fixed size.
TEllipsisLabel* AddPageLabel(TWinControl* page, const char* name, int left, int top, int width,
                             int height, const char* caption, PageLabelKind kind,
                             LabelEnd end = LabelEnd::ByKind);

// The caption of a wizard page's input: 140 x 13, cut with an end ellipsis.
TEllipsisLabel* AddInputCaption(TWinControl* page, const char* name, int left, int top,
                                const char* caption);

// A caption and the value beside it, both 13 px high.
struct PageLabelPair {
    TEllipsisLabel** Caption;
    const char* CaptionName;
    TEllipsisLabel** Value;
    const char* ValueName;
    int Top;
    const char* Text;
};
struct PairColumns {
    int CaptionLeft;
    int CaptionWidth;
    int ValueLeft;
    int ValueWidth;
};
void AddLabelPairs(TWinControl* page, std::span<const PageLabelPair> pairs,
                   const PairColumns& columns);

// A drop-down list of width x 21 in Tahoma 11 px.
TComboBox* AddPageCombo(TWinControl* page, const char* name, int left, int top, int tabOrder,
                        int width = 188);
// An edit of width x 21 in Tahoma 11 px; a secret one always shows its text
// masked. A maxLength of 0 leaves typing unbounded.
TEdit* AddPageEdit(TWinControl* page, const char* name, int left, int top, int tabOrder,
                   int maxLength, bool secret, int width = 188);

enum class PageButtonKind {
    Shaped, // cut to the outline of its face
    Plain,  // rectangular, with the hand pointer
};
// A skin button outside the tab cycle without a focus rectangle.
TQVBitmapBtn* AddPageButton(TWinControl* page, const char* name, int left, int top, int width = 58,
                            int height = 21, PageButtonKind kind = PageButtonKind::Shaped);
// Normal and pressed face the same picture, over the pointer its "On" twin.
void SkinPageButton(TQVBitmapBtn* button, TImage* face, TImage* faceOn);
// The last button ends at rightEdge, each other one 8 pixels left of the
// button after it (the faces decide the widths).
void AlignButtonsRight(std::initializer_list<TControl*> buttons, int rightEdge);

// A wizard page's Back, Next (or Save) and Exit; their clicks are bound by
// the wizard host.
struct WizardButtons {
    TQVBitmapBtn* Back = nullptr;
    TQVBitmapBtn* Next = nullptr;
    TQVBitmapBtn* Exit = nullptr;
};
// At 341, 407 and 473, top 236, with tab orders from firstTabOrder on.
WizardButtons AddWizardButtons(TWinControl* page, int firstTabOrder,
                               const char* nextName = "BtnNext");
// The wizard's skin: its background picture and the button faces (Save's on
// the middle button with saveFace), the row right-aligned at 531.
void SkinWizardPage(TImage* background, const WizardButtons& buttons, bool saveFace = false);

// Combo items carry small integers as their objects.
inline void* ItemData(int value) {
    return reinterpret_cast<void*>(static_cast<std::intptr_t>(value));
}
inline int ItemValue(const void* object) {
    return static_cast<int>(reinterpret_cast<std::intptr_t>(object));
}
void AddItem(TComboBox* combo, const AnsiString& text, int value);
// The value of the selected item, or fallback when nothing is selected.
int SelectedItemValue(TComboBox* combo, int fallback);
// Selects the item of value, else the first item (when there is one).
void SelectValueOrFirst(TComboBox* combo, int value);
