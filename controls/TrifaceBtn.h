#pragma once
// The bitmap button of the main window, the message box, the about box and
// the chart window: under the mouse it shows FacesOver as it is.

#include "controls/FaceButton.h"

class TTrifaceBtn : public TFaceButton {
public:
    explicit TTrifaceBtn(TComponent* AOwner) : TFaceButton(AOwner) {}
};
