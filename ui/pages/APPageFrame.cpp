/*
 * Builds the common base of the AP pages: a fixed-size frame with an image over its whole area,
 * and a helper for uniform labels. No picture is loaded here.
 */
#include "ui/pages/APPageFrame.h"

TAPPageFrame::TAPPageFrame(TComponent* AOwner) : TPropertyPageFrame(AOwner) {
    SetBounds(0, 0, PageWidth, PageHeight);
    ImgBG = new TImage(this);
    ImgBG->SetName("ImgBG");
    ImgBG->SetParent(this);
    ImgBG->SetBounds(0, 0, PageWidth, PageHeight);
}

void TAPPageFrame::WndProc(TMessage& message) {
    // The full-size background covers the page: nothing to erase.
    if (message.Msg == WM_ERASEBKGND) {
        // A non-zero result tells the sender that the background is already erased.
        message.Result = 1;
        return;
    }
    TPropertyPageFrame::WndProc(message);
}

TEllipsisLabel* TAPPageFrame::AddLabel(const char* name, int left, int top, int width, int height,
                                       const char* caption) {
    auto* label = new TEllipsisLabel(this);
    label->SetName(name);
    label->SetParent(this);
    // Set before the bounds and caption, so that the text cannot resize the label.
    label->SetAutoSize(false);
    label->SetBounds(left, top, width, height);
    label->SetCaption(caption);
    label->SetTransparent(true);
    label->Font()->SetName("Tahoma");
    // A negative height measures the characters without internal leading.
    label->Font()->SetHeight(-11);
    label->Font()->SetColor(TextColor);
    label->Font()->SetStyle(fsBold);
    return label;
}
