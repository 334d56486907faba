#pragma once
// The base of the utility's windows (main window, message box, about box,
// chart window): the stack of forms shown modally, layout overrides from the
// settings file, label texts from the string file, mark pictures and label
// widths fitted to their captions.

#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"

class TFormBase : public TForm {
public:
    // No border, Arial of height -11, the button-face colour, centred on the
    // screen.
    explicit TFormBase(TComponent* AOwner);

    // Runs the modal loop with the form on the stack of shown modal forms;
    // the form leaves the stack on every path, an exception included.
    int ShowModal() override;

    // Position and visibility overrides for every control owned by parent,
    // nested frames included, from the sections section + "_CtrlPos" and
    // section + "_Visible" (a nested frame's controls use section + "_" +
    // frame Name).
    virtual void LoadCtrlState(TComponent* parent, const AnsiString& section);
    // The same for one control owned under section (and its own controls).
    void LoadCtrlStateOf(TControl* control, const AnsiString& section);
    // "Left,Top,Width,Height" under the control's Name: items that are no
    // integers hold no place; fewer numbers change only the leading values.
    virtual void LoadCtrlPos(TControl* control, const AnsiString& section);
    // The mark picture beside a control, owned by and placed on the form.
    virtual TImage* AddMarkImage(TControl* control, TImage* source);
    // Captions of the labels the form owns from the string file.
    virtual void LoadLabelTexts(const AnsiString& section);
    // Width := caption width + 6; returns the new width.
    virtual int FitLabelWidth(TCustomLabel* label);

    // Places the form centred on owner while owner is showing, else centred
    // on the screen.
    void CentreOn(TCustomForm* owner);
};

// The innermost form shown modally, or null.
TFormBase* GetTopModalForm();
