#pragma once
// The bitmap button of the pages and wizard pages: under the mouse it lays
// FacesOver one pixel up and to the left over a copy of Faces. The skin
// draws the over-faces one pixel right and down to match.

#include "controls/FaceButton.h"

class TQVBitmapBtn : public TFaceButton {
public:
    explicit TQVBitmapBtn(TComponent* AOwner) : TFaceButton(AOwner) {}

protected:
    void ChooseOverFace(TBitmap& work) override;
};
