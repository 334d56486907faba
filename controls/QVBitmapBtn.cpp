// TQVBitmapBtn: the shifted mouse-over face.

#include "controls/QVBitmapBtn.h"

void TQVBitmapBtn::ChooseOverFace(TBitmap& work) {
    if (!MouseOver()) {
        work.Assign(Faces());
        return;
    }
    if (!Faces()->Empty())
        work.Assign(Faces());
    if (FacesOver()->Empty())
        return;
    if (work.Empty())
        work.Assign(FacesOver());
    // The last column and row keep the normal face; a larger over-face is
    // clipped to the working picture.
    work.Canvas()->Draw(-1, -1, FacesOver());
    work.FlushCanvas();
}
