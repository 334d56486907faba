// TFrameProfSet: the wizard's pages, its route forward and back, and its
// ends.

#include "ui/wizard/UFrameProfSet.h"

#include "core/UNICAdapter.h"
#include "core/WLRecords.h"
#include "ui/SkinnedPage.h"
#include "ui/UFormMsgBox.h"

namespace {

// The wizard buttons a page carries, bound to the host's handlers; pages
// differ in which of them they have.
template <class Page> void BindButtons(Page* page, TFrameProfSet* host) {
    // A button pointer that is still null is skipped, so a page may declare a button without
    // creating it.
    auto bind = [](auto* button, TNotifyEvent handler) {
        if (button)
            button->OnClick = std::move(handler);
    };
    // Each test is made at compile time, so a page type lacking the member still compiles.
    // TFrameNetType, for one, declares only BtnNext and BtnExit of these six.
    if constexpr (requires { page->BtnBack; })
        bind(page->BtnBack, [host](TObject* s) { host->BtnBackClick(s); });
    if constexpr (requires { page->BtnNext; })
        bind(page->BtnNext, [host](TObject* s) { host->BtnNextClick(s); });
    if constexpr (requires { page->BtnExit; })
        bind(page->BtnExit, [host](TObject* s) { host->BtnExitClick(s); });
    if constexpr (requires { page->BtnSave; })
        bind(page->BtnSave, [host](TObject* s) { host->BtnSaveClick(s); });
    if constexpr (requires { page->BtnActNow; })
        bind(page->BtnActNow, [host](TObject* s) { host->BtnActNowClick(s); });
    if constexpr (requires { page->BtnActLater; })
        bind(page->BtnActLater, [host](TObject* s) { host->BtnActLaterClick(s); });
}

} // namespace

TFrameProfSet::TFrameProfSet(TComponent* AOwner) : TPropertyPageFrame(AOwner) {
    SetBounds(0, 0, 595, 317);
    FrameNetType1 = AddPage<TFrameNetType>("FrameNetType1");
    FrameWlMode1 = AddPage<TFrameWlMode>("FrameWlMode1");
    FrameSecurity1 = AddPage<TFrameSecurity>("FrameSecurity1");
    FrameWEP1 = AddPage<TFrameWEP>("FrameWEP1");
    FrameWPAPSK1 = AddPage<TFrameWPAPSK>("FrameWPAPSK1");
    FrameDot111 = AddPage<TFrameDot11>("FrameDot111");
    FrameWireless1 = AddPage<TFrameWireless>("FrameWireless1");
    FrameConfirm1 = AddPage<TFrameConfirm>("FrameConfirm1");
    FrameActive1 = AddPage<TFrameActive>("FrameActive1");
    // Needed although hidden: BtnBackClick, BtnSaveClick and BtnActLaterClick end by calling Click
    // on BtnExit or BtnActNow.
    BtnBack = AddOwnButton("BtnBack", 0, [this](TObject* s) { BtnBackClick(s); });
    BtnNext = AddOwnButton("BtnNext", 75, [this](TObject* s) { BtnNextClick(s); });
    BtnExit = AddOwnButton("BtnExit", 150, [this](TObject* s) { BtnExitClick(s); });
    BtnSave = AddOwnButton("BtnSave", 225, [this](TObject* s) { BtnSaveClick(s); });
    BtnActNow = AddOwnButton("BtnActNow", 300, [this](TObject* s) { BtnActNowClick(s); });
    BtnActLater = AddOwnButton("BtnActLater", 375, [this](TObject* s) { BtnActLaterClick(s); });
}

template <class Page> Page* TFrameProfSet::AddPage(const char* name) {
    auto* page = new Page(this);
    page->SetName(name);
    page->SetParent(this);
    page->SetBounds(0, 0, 595, 317);
    page->SetVisible(false);
    // Works only for buttons the page has created in its constructor, as binding happens once,
    // here.
    BindButtons(page, this);
    return page;
}

TButton* TFrameProfSet::AddOwnButton(const char* name, int left, TNotifyEvent handler) {
    auto* button = new TButton(this);
    button->SetName(name);
    button->SetParent(this);
    button->SetBounds(left, 0, 75, 25);
    button->SetCaption(name);
    button->SetVisible(false);
    button->OnClick = std::move(handler);
    return button;
}

// An index outside 0 to 8 gives null. PageCount and this list must change together: a larger count
// alone would leave null entries at the end, which the loops below dereference.
TPropertyPageFrame* TFrameProfSet::Page(int index) const {
    TPropertyPageFrame* const pages[PageCount] = {FrameNetType1,  FrameWlMode1,  FrameSecurity1,
                                                  FrameWEP1,      FrameWPAPSK1,  FrameDot111,
                                                  FrameWireless1, FrameConfirm1, FrameActive1};
    return index >= 0 && index < PageCount ? pages[index] : nullptr;
}

void TFrameProfSet::InitPage() {
    for (int i = 0; i < PageCount; ++i)
        Page(i)->InitPage();
    ResetPage();
    TPropertyPageFrame::InitPage();
}

void TFrameProfSet::DonePage() {
    for (int i = 0; i < PageCount; ++i)
        Page(i)->DonePage();
    TPropertyPageFrame::DonePage();
}

// Hides the pages without calling their own ResetPage, so the first page keeps its scan list and
// adapter when the wizard is started again.
void TFrameProfSet::ResetPage() {
    for (int i = 0; i < PageCount; ++i)
        Page(i)->Hide();
    CurrentPage = nullptr;
    TPropertyPageFrame::ResetPage();
}

// Flags must be set before FirstPage, which reads it. ResetPage empties CurrentPage, so the first
// page is entered with no page before it.
bool TFrameProfSet::EnterPage(TPropertyPageFrame*, int kind, int param) {
    ReturnPage = kind;
    Flags = param;
    ResetPage();
    TPropertyPageFrame* const first = FirstPage();
    // Taken before the page is shown, because leaving that page overwrites ProfileName in the
    // editing profile and the original name would be lost.
    if (first == FrameNetType1)
        FrameNetType1->EntryName = TextField(GlobalVar.EditProf.ProfileName);
    ShowPage(first, pdForward);
    return true;
}

void TFrameProfSet::AttachAdapter(CNICAdapter* adapter, int kind, int operateMode) {
    // The pages are told of each attach and detach, whether shown or not, so a hidden page can
    // keep its own adapter up to date.
    for (int i = 0; i < PageCount; ++i)
        Page(i)->AttachAdapter(adapter, kind, operateMode);
    if (IsStationAttach(adapter, kind, operateMode)) {
        Adapter = adapter;
    } else if (kind == akDetach) {
        ResetPage();
        Adapter = nullptr;
    }
    TPropertyPageFrame::AttachAdapter(adapter, kind, operateMode);
}

void TFrameProfSet::AdapterNotify(CNICAdapter* adapter, int code, int param) {
    for (int i = 0; i < PageCount; ++i)
        Page(i)->AdapterNotify(adapter, code, param);
    TPropertyPageFrame::AdapterNotify(adapter, code, param);
}

void TFrameProfSet::WndProc(TMessage& message) {
    // A result of 1 tells Windows the background is already erased. The pages cover the whole
    // host, both being 595 by 317, so erasing under them would only flicker.
    if (message.Msg == WM_ERASEBKGND) {
        message.Result = 1;
        return;
    }
    TPropertyPageFrame::WndProc(message);
}

// The new page is asked first and is given the current one as its origin. If it refuses, or page
// is null, the current page stays visible and CurrentPage is unchanged.
void TFrameProfSet::ShowPage(TPropertyPageFrame* page, int direction) {
    if (!page || !page->EnterPage(CurrentPage, direction, Flags))
        return;
    if (CurrentPage && CurrentPage != page)
        CurrentPage->Hide();
    page->Show();
    CurrentPage = page;
}

// Null means the security type has no credentials page, and the caller then chooses where to go
// instead.
TPropertyPageFrame* TFrameProfSet::CredentialsPage(int encryption) const {
    switch (encryption) {
    case stWEP:
        return FrameWEP1;
    case stWPAPSK:
    case stWPA2PSK:
        return FrameWPAPSK1;
    case stWPA:
    case stRADIUS:
    case stWPA2:
        return FrameDot111;
    default:
        return nullptr;
    }
}

TPropertyPageFrame* TFrameProfSet::BandOrSummary() const {
    return NeedsBandPage() ? static_cast<TPropertyPageFrame*>(FrameWireless1) : FrameConfirm1;
}

TPropertyPageFrame* TFrameProfSet::FirstPage() const {
    // A network picked in the survey already has its SSID and type, so the wizard opens at the
    // credentials: stWPA2PSK starts on FrameWPAPSK1, a type without credentials on the summary.
    if (Flags & pfFromSurvey) {
        TPropertyPageFrame* const page = CredentialsPage(GlobalVar.EditProf.EncryptionMethod);
        return page ? page : FrameConfirm1;
    }
    return FrameNetType1;
}

// Reads the editing profile, so the current page must have stored its fields first. An ad hoc
// profile with WEP runs through FrameNetType1, FrameWlMode1, FrameSecurity1, FrameWEP1 and
// FrameConfirm1.
TPropertyPageFrame* TFrameProfSet::NextPage() const {
    const WLProfile& profile = GlobalVar.EditProf;
    if (CurrentPage == FrameNetType1)
        return profile.NetworkMode == Ndis802_11Infrastructure
                   ? static_cast<TPropertyPageFrame*>(FrameSecurity1)
                   : FrameWlMode1;
    if (CurrentPage == FrameWlMode1)
        return FrameSecurity1;
    if (CurrentPage == FrameSecurity1) {
        TPropertyPageFrame* const page = CredentialsPage(profile.EncryptionMethod);
        return page ? page : BandOrSummary();
    }
    if (CurrentPage == FrameWEP1 || CurrentPage == FrameWPAPSK1 || CurrentPage == FrameDot111)
        return BandOrSummary();
    if (CurrentPage == FrameWireless1)
        return FrameConfirm1;
    return FrameNetType1;
}

// The band page appears only where there is a choice: an adapter with bmG and bmA gets it, one
// with bmB and bmG does not. Survey starts, ad hoc profiles and a missing adapter skip it.
bool TFrameProfSet::NeedsBandPage() const {
    if ((Flags & pfFromSurvey) || GlobalVar.EditProf.NetworkMode != Ndis802_11Infrastructure ||
        !Adapter)
        return false;
    const int bands = CQVGlobalVar::ModeToBands(Adapter->SupportMode);
    return (bands & (bmB | bmG)) && (bands & bmA);
}

void TFrameProfSet::BtnNextClick(TObject*) {
    // Leaving comes before NextPage because it stores the values that decide the route. A refusal
    // keeps the page open.
    if (CurrentPage && !CurrentPage->LeavePage(nullptr, pdForward, Flags))
        return;
    ShowPage(NextPage(), pdForward);
}

void TFrameProfSet::BtnBackClick(TObject*) {
    if (!CurrentPage)
        return;
    // The caller is read before the page is left. A page without one is where the wizard began, so
    // going back from it means Exit.
    TPropertyPageFrame* const target = CurrentPage->CallerPage();
    if (!CurrentPage->LeavePage(nullptr, pdBack, Flags))
        return;
    if (target)
        ShowPage(target, pdBack);
    else
        BtnExit->Click();
}

void TFrameProfSet::BtnExitClick(TObject*) {
    PostToParentForm(this, ncShowPage, ReturnPage);
}

void TFrameProfSet::BtnSaveClick(TObject*) {
    // A wizard started from the survey does not save here: the button connects with the editing
    // profile at once.
    if (Flags & pfFromSurvey) {
        BtnActNow->Click();
        return;
    }
    // The old reason is cleared and saving_ set before the message goes out, because
    // ReportSaveFailure is called while the send is still waiting. Only the answer 1 counts as
    // stored.
    saveFailure_ = AnsiString();
    saving_ = true;
    const LRESULT saved = SendToMainForm(ncSaveProfile, Flags);
    saving_ = false;
    if (saved == 1) {
        ShowPage(FrameActive1, pdForward);
        return;
    }
    // Only a stored profile may be offered for activation: the summary stays.
    AnsiString text =
        GlobalVar.TextRead("Message", "ErSaveProf", "The profile could not be saved.");
    if (!saveFailure_.IsEmpty())
        text += "\\n" + saveFailure_;
    GlobalVar.ShowMsgBox(CurrentPage ? CurrentPage : this, text, MB_ICONEXCLAMATION);
}

void TFrameProfSet::ReportSaveFailure(const AnsiString& reason) {
    // A reason reported outside a wizard save is dropped, so it cannot turn up under a later
    // failure. A second report replaces the first.
    if (saving_)
        saveFailure_ = reason;
}

// Leads to the link page instead of ReturnPage. Without an adapter only the page changes and no
// connection is tried.
void TFrameProfSet::BtnActNowClick(TObject*) {
    if (Adapter)
        Adapter->Connect(GlobalVar.EditProf);
    PostToParentForm(this, ncShowPage, pgLinkInfo);
}

void TFrameProfSet::BtnActLaterClick(TObject*) {
    BtnExit->Click();
}
