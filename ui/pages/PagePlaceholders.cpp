// The main window's pages as plain pages.

#include "ui/pages/PagePlaceholders.h"

#include "ui/UFormRes.h"

#include <string>

namespace {

constexpr int kPageWidth = 595;
constexpr int kPageHeight = 317;

// A null page is written as "-", so the first entry and the last leave can be noted too.
std::string PageName(const TPropertyPageFrame* page) {
    return page ? page->Name().str() : std::string("-");
}

} // namespace

// The section pointer is kept, not its text, so it must outlive the page; the pages below pass
// string literals.
TPlaceholderPage::TPlaceholderPage(TComponent* AOwner, const char* section, BackgroundOf background)
    : TPropertyPageFrame(AOwner), section_(section), background_(background) {
    SetBounds(0, 0, kPageWidth, kPageHeight);
    ImgBG = new TImage(this);
    ImgBG->SetName("ImgBG");
    ImgBG->SetParent(this);
    ImgBG->SetBounds(0, 0, kPageWidth, kPageHeight);
}

// Notes "Init" first, and "Reset" follows from the ResetPage call inside. The texts and the
// picture are in place before that reset and before the base class initialises.
void TPlaceholderPage::InitPage() {
    Note("Init");
    LoadTexts(section_);
    if (FormRes)
        if (TImage* picture = background_())
            ImgBG->SetPicture(picture->Picture());
    ResetPage();
    TPropertyPageFrame::InitPage();
}

void TPlaceholderPage::DonePage() {
    Note("Done");
    TPropertyPageFrame::DonePage();
}

void TPlaceholderPage::ResetPage() {
    Note("Reset");
    TPropertyPageFrame::ResetPage();
}

// The note is made before the veto is tested, so a refused entry is noted as well. From no page
// with kind 0 and param 0 it reads "Enter - 0 0". With VetoEnter set, the base class never hears
// of the attempt.
bool TPlaceholderPage::EnterPage(TPropertyPageFrame* from, int kind, int param) {
    Note("Enter " + PageName(from) + " " + std::to_string(kind) + " " + std::to_string(param));
    if (VetoEnter)
        return false;
    return TPropertyPageFrame::EnterPage(from, kind, param);
}

// Mirrors EnterPage: noted first, then refused without the base class when VetoLeave is set.
bool TPlaceholderPage::LeavePage(TPropertyPageFrame* to, int kind, int param) {
    Note("Leave " + PageName(to) + " " + std::to_string(kind) + " " + std::to_string(param));
    if (VetoLeave)
        return false;
    return TPropertyPageFrame::LeavePage(to, kind, param);
}

void TPlaceholderPage::AttachAdapter(CNICAdapter* adapter, int kind, int operateMode) {
    Note("Attach " + std::to_string(kind) + " " + std::to_string(operateMode));
    // A detach notes "Reset" after its "Attach" line, and the reset still sees the old Adapter. An
    // attach for another operate mode leaves Adapter as it was, though the base class is told in
    // each case.
    if (kind == akDetach) {
        ResetPage();
        Adapter = nullptr;
    } else if (kind == akAttach && operateMode == PageMode()) {
        Adapter = adapter;
    }
    TPropertyPageFrame::AttachAdapter(adapter, kind, operateMode);
}

void TPlaceholderPage::AdapterNotify(CNICAdapter* adapter, int code, int param) {
    Note("Notify " + std::to_string(code) + " " + std::to_string(param));
    TPropertyPageFrame::AdapterNotify(adapter, code, param);
}

void TPlaceholderPage::WndProc(TMessage& message) {
    // The full-size background covers the page: nothing to erase.
    if (message.Msg == WM_ERASEBKGND) {
        // Reports the background as erased and skips the base class, which avoids painting under
        // the image.
        message.Result = 1;
        return;
    }
    TPropertyPageFrame::WndProc(message);
}

// The lambda captures nothing, so it converts to the plain function pointer BackgroundOf. It reads
// FormRes when InitPage calls it, not here, so the page can be constructed before the skin form
// exists.
TFrameLinkInfo::TFrameLinkInfo(TComponent* AOwner)
    : TPlaceholderPage(AOwner, "FrameLinkInfo", [] { return FormRes->ImgFrLink; }) {}

TFrameSurvey::TFrameSurvey(TComponent* AOwner)
    : TPlaceholderPage(AOwner, "FrameSurvey", [] { return FormRes->ImgSurvey; }) {}

TFrameAdapter::TFrameAdapter(TComponent* AOwner)
    : TPlaceholderPage(AOwner, "FrameAdapter", [] { return FormRes->ImgAdapter; }) {}

TFrameProfile::TFrameProfile(TComponent* AOwner)
    : TPlaceholderPage(AOwner, "FrameProfile", [] { return FormRes->ImgFrProfile; }) {}

void TFrameProfile::InitConnect() {
    Note("InitConnect");
}

// Stores nothing and answers false whatever the flags, so a caller sees a save that did not
// happen.
bool TFrameProfile::SaveProfile(int flags) {
    Note("Save " + std::to_string(flags));
    return false;
}

TFrameAPInfo::TFrameAPInfo(TComponent* AOwner)
    : TPlaceholderPage(AOwner, "FrameAPInfo", [] { return FormRes->ImgFrAPInfo; }) {}

// Leaves only a note; no connection is started.
void TFrameAPInfo::InitConnect() {
    Note("InitConnect");
}

TFrameAPCfg::TFrameAPCfg(TComponent* AOwner)
    : TPlaceholderPage(AOwner, "FrameAPCfg", [] { return FormRes->ImgFrAPCfg; }) {}

TFrameAPFilter::TFrameAPFilter(TComponent* AOwner)
    : TPlaceholderPage(AOwner, "FrameAPFilter", [] { return FormRes->ImgFrAPFilter; }) {}
