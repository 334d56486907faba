// TFormBase.

#include "ui/UFormBase.h"

#include "core/ModalFormList.h"
#include "core/Udebug.h"
#include "core/Udefine.h"
#include "core/Uutility.h"
#include "ui/FrameworkLayout.h"

namespace {

// Gives the utility's windows their shared behaviour: modal bookkeeping, placement, and layout and
// text overrides by control name. LoadCtrlState walks the owned controls and LoadCtrlStateOf
// handles one, going down into its own controls before applying LoadCtrlPos and the visibility. A
// setting that is absent or unusable leaves the design value standing. ShowModal and
// GetTopModalForm share ModalFormList, which holds a form for as long as its modal loop runs.
constexpr int kLabelPadding = 6;

// No screen is wider or taller than this (the window system's coordinates are
// 16-bit); a position or size beyond it can only be a damaged setting, and
// adding such values together would overflow.
constexpr int kMaxScreenCoordinate = 32767;

// Negative positions are accepted, as on a screen left of the main one, but negative sizes are
// not. At the limits position + size is 65534, well within an int.
bool OnScreenScale(int position, int size) {
    return position >= -kMaxScreenCoordinate && position <= kMaxScreenCoordinate && size >= 0 &&
           size <= kMaxScreenCoordinate;
}

// Keeps a form on the stack of shown modal forms for one modal loop. It
// takes out that form, not whatever entry now holds its place.
class ModalEntry {
public:
    explicit ModalEntry(TCustomForm* form) : form_(form) { ModalFormList.Add(form_); }
    ~ModalEntry() { ModalFormList.Remove(form_); }
    ModalEntry(const ModalEntry&) = delete;
    ModalEntry& operator=(const ModalEntry&) = delete;

private:
    TCustomForm* form_;
};

} // namespace

TFormBase::TFormBase(TComponent* AOwner) : TForm(AOwner) {
    SetBorderStyle(bsNone);
    Font()->SetName("Arial");
    Font()->SetHeight(-11);
    SetColor(clBtnFace);
    SetPosition(poScreenCenter);
}

int TFormBase::ShowModal() {
    // The entry needs a name: an unnamed temporary would be destroyed before the modal loop
    // starts.
    ModalEntry entry(this);
    return TForm::ShowModal();
}

TFormBase* GetTopModalForm() {
    // Only TFormBase::ShowModal adds entries.
    return static_cast<TFormBase*>(ModalFormList.Last());
}

void TFormBase::LoadCtrlState(TComponent* parent, const AnsiString& section) {
    if (!parent)
        return;
    for (int i = 0; i < parent->ComponentCount(); ++i)
        if (auto* control = dynamic_cast<TControl*>(parent->Components(i)))
            LoadCtrlStateOf(control, section);
}

void TFormBase::LoadCtrlStateOf(TControl* control, const AnsiString& section) {
    // For a frame FrameAdapter1 under "FormMain", its children are read from
    // "FormMain_FrameAdapter1_CtrlPos", while the frame's own position is in "FormMain_CtrlPos".
    if (control->ComponentCount() > 0)
        LoadCtrlState(control, section + "_" + control->Name());
    LoadCtrlPos(control, section + "_CtrlPos");
    control->SetVisible(
        GlobalVar.InfoRead(section + "_Visible", control->Name(), control->Visible()));
}

void TFormBase::LoadCtrlPos(TControl* control, const AnsiString& section) {
    if (!control)
        return;
    const AnsiString text = GlobalVar.InfoRead(section, control->Name(), "").Trim();
    if (text.IsEmpty())
        return;
    int values[4];
    const int count = StrToIntArray(text, values, 4);
    if (count == 0)
        return;
    // Only the first count entries are filled, so the rest must come from the control. "10,20"
    // moves it to 10,20 and keeps its width and height.
    const int left = values[0];
    const int top = count > 1 ? values[1] : control->Top();
    const int width = count > 2 ? values[2] : control->Width();
    const int height = count > 3 ? values[3] : control->Height();
    if (!OnScreenScale(left, width) || !OnScreenScale(top, height)) {
        DebugLog("LoadCtrlPos: %s <%s> outside any screen, design position kept",
                 control->Name().c_str(), text.c_str());
        return;
    }
    control->SetBounds(left, top, width, height);
}

TImage* TFormBase::AddMarkImage(TControl* control, TImage* source) {
    return PlaceMarkImage(this, control, source);
}

void TFormBase::LoadLabelTexts(const AnsiString& section) {
    // Only labels owned directly by the form are reached, not those inside its frames. The present
    // caption is the fallback for a label without an entry.
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto* label = dynamic_cast<TCustomLabel*>(Components(i)))
            label->SetCaption(GlobalVar.TextRead(section, label->Name(), label->Caption()));
}

void TFormBase::CentreOn(TCustomForm* owner) {
    int left = 0;
    int top = 0;
    if (owner && owner->Showing()) {
        // A form 386 wide over an owner at 100 and 750 wide goes to 100 + 182 = 282. A form larger
        // than its owner sticks out equally on both sides.
        top = owner->Top() + (owner->Height() - Height()) / 2;
        left = owner->Left() + (owner->Width() - Width()) / 2;
    } else {
        top = (Screen->Height() - Height()) / 2;
        left = (Screen->Width() - Width()) / 2;
    }
    SetBounds(left, top, Width(), Height());
}

int TFormBase::FitLabelWidth(TCustomLabel* label) {
    if (!label)
        return 0;
    const int width = MeasureCaptionWidth(label) + kLabelPadding;
    label->SetWidth(width);
    return width;
}
