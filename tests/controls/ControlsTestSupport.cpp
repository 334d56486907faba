// The application for the control-library tests and the drawing helpers.

#include "ControlsTestSupport.h"

#include "vcl/ImageData.h"

#include <QColor>
#include <QCoreApplication>
#include <gtest/gtest.h>

namespace ctltest {

void ProcessEvents() {
    // Handling one event can post others, so a single pass might leave follow-up work waiting.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

std::unique_ptr<TBitmap> Solid(int w, int h, TColor color) {
    auto bmp = std::make_unique<TBitmap>();
    QImage image(w, h, QImage::Format_RGB32);
    // ColorToRGB resolves system colours first; red sits in the low byte, so 0x0000FF fills the
    // picture with pure red.
    const COLORREF rgb = ColorToRGB(color);
    image.fill(QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)));
    vcl::detail::SetImage(*bmp, image);
    return bmp;
}

// Sends CN_DRAWITEM straight to the button, so the flags in itemState decide the look without real
// focus or mouse input. The button's own size sets the bitmap, so set its bounds first.
QImage DrawButton(TColorButton* button, UINT itemState) {
    TBitmap target;
    target.SetSize(button->Width(), button->Height());
    DRAWITEMSTRUCT dis;
    dis.CtlType = ODT_BUTTON;
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = itemState;
    dis.hwndItem = button->Handle();
    dis.hDC = target.Canvas()->Handle();
    dis.rcItem = button->ClientRect();
    button->Perform(CN_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
    // One fixed format lets tests compare whole images with ==.
    return vcl::detail::ImageOf(target).convertToFormat(QImage::Format_RGB32);
}

QImage PaintGraphic(TControl* control) {
    TBitmap target;
    target.SetSize(control->Width(), control->Height());
    control->PaintControl(target.Canvas()->Handle());
    return vcl::detail::ImageOf(target).convertToFormat(QImage::Format_RGB32);
}

TColor At(const QImage& image, int x, int y) {
    const QRgb c = image.pixel(x, y);
    // Swaps the channel order: Qt's 0xFFFF0000 for opaque red comes back as 0x0000FF, with alpha
    // dropped.
    return static_cast<TColor>(RGB(qRed(c), qGreen(c), qBlue(c)));
}

FormFixture::FormFixture() : form_(std::make_unique<TForm>(nullptr)) {
    form_->SetBounds(0, 0, 200, 150);
    form_->Show();
    // Lets the show events run before a test adds controls.
    ProcessEvents();
}

FormFixture::~FormFixture() = default;

} // namespace ctltest
