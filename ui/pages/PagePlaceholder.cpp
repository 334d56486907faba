/*
 * Gives a plain page its background and tracks the adapter of its operate mode. The constructor
 * only stores the section and the picture function; InitPage uses both later, and AttachAdapter
 * then sets or clears Adapter before passing the call to the base class.
 */
#include "ui/pages/PagePlaceholder.h"

#include "ui/UFormRes.h"

namespace {

constexpr int kPageWidth = 595;
constexpr int kPageHeight = 317;

} // namespace

TPlaceholderPage::TPlaceholderPage(TComponent* AOwner, const char* section, BackgroundOf background)
    : TPropertyPageFrame(AOwner), section_(section), background_(background) {
    SetBounds(0, 0, kPageWidth, kPageHeight);
    ImgBG = new TImage(this);
    ImgBG->SetName("ImgBG");
    ImgBG->SetParent(this);
    ImgBG->SetBounds(0, 0, kPageWidth, kPageHeight);
}

void TPlaceholderPage::InitPage() {
    LoadTexts(section_);
    // FormRes is tested before background_ is called, because that function may read the picture
    // from it.
    if (FormRes)
        if (TImage* picture = background_())
            ImgBG->SetPicture(picture->Picture());
    ResetPage();
    TPropertyPageFrame::InitPage();
}

void TPlaceholderPage::AttachAdapter(CNICAdapter* adapter, int kind, int operateMode) {
    // The reset runs while Adapter is still set; a detach clears it whatever the operate mode.
    if (kind == akDetach) {
        ResetPage();
        Adapter = nullptr;
    } else if (kind == akAttach && operateMode == PageMode()) {
        Adapter = adapter;
    }
    TPropertyPageFrame::AttachAdapter(adapter, kind, operateMode);
}

void TPlaceholderPage::WndProc(TMessage& message) {
    // The full-size background covers the page: nothing to erase.
    if (message.Msg == WM_ERASEBKGND) {
        message.Result = 1;
        return;
    }
    TPropertyPageFrame::WndProc(message);
}
