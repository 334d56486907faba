#pragma once
// The base of every page (the main window's pages, the wizard host and the
// wizard pages): the page protocol through which the main window and the
// wizard host drive their pages, the page's texts from the string file and
// two layout steps.
//
// The protocol, in the order a page meets it: construction (hidden, no
// adapter); InitPage once after the owning window's layout is applied;
// AttachAdapter on every attach, detach and operate-mode switch;
// AdapterNotify for the engine's notices while an engine exists;
// LeavePage/EnterPage at every change of the shown page (a false result
// vetoes it); ResetPage to the no-adapter state; DonePage once before the
// pages are destroyed. Overrides call the inherited operation, normally
// last.

#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"

class CNICAdapter;

// How a page change comes about.
enum PageDirection : int {
    pdSwitch = 0,  // main-window tab switch
    pdForward = 1, // wizard Next
    pdBack = 2,    // wizard Back
};

// Parameters of a page change (or 0).
enum PageFlags : int {
    pfEdit = 0x100,
    pfFromSurvey = 0x200,
    pfNoScan = 0x400,
};

enum AttachKind : int {
    akAttach = 1,
    akDetach = 2,
};

class TPropertyPageFrame : public TFrame {
public:
    // 331 x 167 pixels, hidden.
    explicit TPropertyPageFrame(TComponent* AOwner);

    // The page this one was last entered from going forward (null when none).
    TPropertyPageFrame* CallerPage() const { return callerPage_; }

    // The mark picture beside a control, owned by and placed on the page.
    virtual TImage* AddMarkImage(TControl* control, TImage* source);
    // Captions of the page's own labels, check boxes and panels, and the
    // column captions of its list views ("<list>_Col<i>"); nested frames
    // load their own.
    virtual void LoadTexts(const AnsiString& section);
    // Fits label to its caption and lets value fill the line up to rightEdge.
    virtual void AlignLabelPair(TCustomLabel* label, TControl* value, int rightEdge);

    virtual void InitPage() {}
    virtual void DonePage() {}
    virtual void ResetPage() {}
    // Going forward, remembers `from` as the caller page.
    virtual bool EnterPage(TPropertyPageFrame* from, int kind, int param);
    // Going back, forgets the caller page.
    virtual bool LeavePage(TPropertyPageFrame* to, int kind, int param);
    virtual void AttachAdapter(CNICAdapter* /*adapter*/, int /*kind*/, int /*operateMode*/) {}
    virtual void AdapterNotify(CNICAdapter* /*adapter*/, int /*code*/, int /*param*/) {}

private:
    TPropertyPageFrame* callerPage_ = nullptr;
};
