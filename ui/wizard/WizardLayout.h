#pragma once
// Building blocks of the wizard pages: labels in the pages' fonts and
// colours, drop-down lists, skinned page buttons laid out from a right edge,
// and item data stored as integers in combo boxes.

#include "controls/EllipsisLabel.h"
#include "controls/QVBitmapBtn.h"
#include "vcl/StdCtrls.h"

#include <cstdint>
#include <initializer_list>

class TImage;

enum class PageLabelKind {
    Title,     // Arial 13 px, bold, white
    SideTitle, // Arial 13 px, bold, grey 0x818181
    Caption,   // Tahoma 11 px, bold, grey 0x4F4F4F
    Value,     // Tahoma 11 px, regular, grey 0x4F4F4F
};

TEllipsisLabel* AddPageLabel(TWinControl* page, const char* name, int left, int top, int width,
                             int height, const char* caption, PageLabelKind kind);
// A drop-down list of 188 x 21 in Tahoma 11 px.
TComboBox* AddPageCombo(TWinControl* page, const char* name, int left, int top, int tabOrder);
// A 58 x 21 page button without a focus rectangle, shaped by its face.
TQVBitmapBtn* AddPageButton(TWinControl* page, const char* name, int left, int top);
// Normal and pressed face the same picture, over the pointer its "On" twin.
void SkinPageButton(TQVBitmapBtn* button, TImage* face, TImage* faceOn);
// The last button ends at rightEdge, each other one 8 pixels left of the
// button after it.
void AlignButtonsRight(std::initializer_list<TControl*> buttons, int rightEdge);

// Combo items carry small integers as their objects.
inline void* ItemData(int value) {
    return reinterpret_cast<void*>(static_cast<std::intptr_t>(value));
}
inline int ItemValue(const void* object) {
    return static_cast<int>(reinterpret_cast<std::intptr_t>(object));
}
// The object of the selected item, or fallback when nothing is selected.
int SelectedItemValue(TComboBox* combo, int fallback);
