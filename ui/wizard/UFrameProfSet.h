#pragma once
// The profile wizard: nine pages shown one at a time, the page that follows
// each one (by network type, security type and the adapter's bands), the way
// back through the pages entered going forward, and what Exit, Save,
// Activate now and Activate later do. The pages check and store their own
// fields into the editing profile; the host only reads it to choose.

#include "core/Udefine.h"
#include "ui/PropertyPageFrameUnit.h"
#include "ui/wizard/UFrameActive.h"
#include "ui/wizard/UFrameConfirm.h"
#include "ui/wizard/UFrameDot11.h"
#include "ui/wizard/UFrameNetType.h"
#include "ui/wizard/UFrameSecurity.h"
#include "ui/wizard/UFrameWEP.h"
#include "ui/wizard/UFrameWPAPSK.h"
#include "ui/wizard/UFrameWireless.h"
#include "ui/wizard/UFrameWlMode.h"

class TFrameProfSet : public TPropertyPageFrame {
public:
    explicit TFrameProfSet(TComponent* AOwner);

    TFrameNetType* FrameNetType1 = nullptr;
    TFrameWlMode* FrameWlMode1 = nullptr;
    TFrameSecurity* FrameSecurity1 = nullptr;
    TFrameWEP* FrameWEP1 = nullptr;
    TFrameWPAPSK* FrameWPAPSK1 = nullptr;
    TFrameDot11* FrameDot111 = nullptr;
    TFrameWireless* FrameWireless1 = nullptr;
    TFrameConfirm* FrameConfirm1 = nullptr;
    TFrameActive* FrameActive1 = nullptr;
    // The host's own buttons: never shown, they run the same handlers.
    TButton* BtnBack = nullptr;
    TButton* BtnNext = nullptr;
    TButton* BtnExit = nullptr;
    TButton* BtnSave = nullptr;
    TButton* BtnActNow = nullptr;
    TButton* BtnActLater = nullptr;

    // The page shown when the wizard ends (pgProfile or pgSiteSurvey).
    int ReturnPage = pgProfile;
    // PageFlags the wizard was started with (pfEdit, pfFromSurvey).
    int Flags = 0;
    // The page shown, or null.
    TPropertyPageFrame* CurrentPage = nullptr;
    // The engine while attached in station mode.
    CNICAdapter* Adapter = nullptr;
    // What the page that stores the profile may ask and tell the wizard: a
    // save from the wizard reaches that page through the main window while
    // BtnSaveClick waits for the answer.
    // True while a save from the wizard is being handled.
    bool Saving() const { return saving_; }
    // Why that save failed, shown under the wizard's own message; nothing
    // when no save from the wizard is being handled.
    void ReportSaveFailure(const AnsiString& reason);

    // The nine pages in order.
    static constexpr int PageCount = 9;
    TPropertyPageFrame* Page(int index) const;

    void InitPage() override;
    void DonePage() override;
    void ResetPage() override;
    // kind carries the return page.
    bool EnterPage(TPropertyPageFrame* from, int kind, int param) override;
    void AttachAdapter(CNICAdapter* adapter, int kind, int operateMode) override;
    void AdapterNotify(CNICAdapter* adapter, int code, int param) override;
    void WndProc(TMessage& message) override;

    void ShowPage(TPropertyPageFrame* page, int direction);
    // The page the wizard starts on, and the one that follows the current
    // page for the values now in the editing profile.
    TPropertyPageFrame* FirstPage() const;
    TPropertyPageFrame* NextPage() const;
    bool NeedsBandPage() const;

    void BtnNextClick(TObject* Sender);
    void BtnBackClick(TObject* Sender);
    void BtnExitClick(TObject* Sender);
    void BtnSaveClick(TObject* Sender);
    void BtnActNowClick(TObject* Sender);
    void BtnActLaterClick(TObject* Sender);

private:
    template <class Page> Page* AddPage(const char* name);
    TButton* AddOwnButton(const char* name, int left, TNotifyEvent handler);
    TPropertyPageFrame* CredentialsPage(int encryption) const;
    TPropertyPageFrame* BandOrSummary() const;

    bool saving_ = false;
    AnsiString saveFailure_;
};
