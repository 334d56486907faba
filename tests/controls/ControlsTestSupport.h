#pragma once
// Shared by the control-library tests: one application per test program,
// solid pictures, and drawing a button or a graphic control onto a bitmap
// exactly as the platform's draw request would.

#include "controls/ColorButton.h"
#include "vcl/Forms.h"

#include <QImage>

#include <memory>

namespace ctltest {

// Runs the pending events a few times over.
void ProcessEvents();

// A w x h picture of one colour (0x00BBGGRR).
std::unique_ptr<TBitmap> Solid(int w, int h, TColor color);

// The button drawn through its draw request with these ODS_ flags, on a
// bitmap of its size.
QImage DrawButton(TColorButton* button, UINT itemState);

// A graphic control painted on a white bitmap of its size.
QImage PaintGraphic(TControl* control);

// The pixel as 0x00BBGGRR.
TColor At(const QImage& image, int x, int y);

// A shown form to put controls on.
class FormFixture {
public:
    FormFixture();
    ~FormFixture();
    TForm* Form() const { return form_.get(); }

private:
    std::unique_ptr<TForm> form_;
};

} // namespace ctltest
