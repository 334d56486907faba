// TPropertyPageFrame.

#include "ui/PropertyPageFrameUnit.h"

#include "core/Udefine.h"
#include "ui/FrameworkLayout.h"
#include "vcl/ComCtrls.h"

namespace {

constexpr int kLabelPadding = 6;

} // namespace

TPropertyPageFrame::TPropertyPageFrame(TComponent* AOwner) : TFrame(AOwner) {
    SetBounds(0, 0, 331, 167);
    SetVisible(false);
}

TImage* TPropertyPageFrame::AddMarkImage(TControl* control, TImage* source) {
    return PlaceMarkImage(this, control, source);
}

// Uses each component's name as its key and its present caption as the default, so a text absent
// from the section leaves the caption alone. Renaming a component therefore also changes the key
// its text is found under.
void TPropertyPageFrame::LoadTexts(const AnsiString& section) {
    for (int i = 0; i < ComponentCount(); ++i) {
        TComponent* c = Components(i);
        const AnsiString& name = c->Name();
        if (auto* control = dynamic_cast<TCustomLabel*>(c)) {
            control->SetCaption(GlobalVar.TextRead(section, name, control->Caption()));
        } else if (auto* check = dynamic_cast<TCheckBox*>(c)) {
            check->SetCaption(GlobalVar.TextRead(section, name, check->Caption()));
        } else if (auto* panel = dynamic_cast<TPanel*>(c)) {
            panel->SetCaption(GlobalVar.TextRead(section, name, panel->Caption()));
        } else if (auto* list = dynamic_cast<TCustomListView*>(c)) {
            for (int col = 0; col < list->Columns()->Count(); ++col) {
                TListColumn* column = list->Columns()->Items(col);
                // Columns count from 0: the second column of a list named LvSites is read from
                // LvSites_Col1.
                const AnsiString key = AnsiString::Fmt("%s_Col%d", name.c_str(), col);
                column->SetCaption(GlobalVar.TextRead(section, key, column->Caption()));
            }
        }
    }
}

void TPropertyPageFrame::AlignLabelPair(TCustomLabel* label, TControl* value, int rightEdge) {
    if (!label || !value)
        return;
    // With the label at 10, a caption 80 wide and a right edge of 300, the label becomes 86 wide
    // and the value starts at 96 with a width of 204.
    const int width = MeasureCaptionWidth(label) + kLabelPadding;
    label->SetWidth(width);
    value->SetLeft(label->Left() + width);
    value->SetWidth(rightEdge - value->Left());
}

bool TPropertyPageFrame::EnterPage(TPropertyPageFrame* from, int kind, int /*param*/) {
    // Coming Back or by a tab switch leaves the caller alone, so a page returned to still knows
    // the page that first led to it.
    if (kind == pdForward)
        callerPage_ = from;
    return true;
}

bool TPropertyPageFrame::LeavePage(TPropertyPageFrame* /*to*/, int kind, int /*param*/) {
    // Only the page being left backwards forgets its caller; the next forward entry sets it again.
    // The base itself never vetoes a change.
    if (kind == pdBack)
        callerPage_ = nullptr;
    return true;
}
