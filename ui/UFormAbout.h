#pragma once
// The about box: product name, two copyright lines and the versions of the
// utility and of the adapter's driver on the skin's about background. The
// borderless box moves when its background is dragged.

#include "controls/EllipsisLabel.h"
#include "controls/TrifaceBtn.h"
#include "ui/UFormBase.h"

class CNICAdapter;

class TFormAbout : public TFormBase {
public:
    // Builds the box and runs FormCreate.
    explicit TFormAbout(TComponent* AOwner);

    TImage* ImgBG = nullptr;
    TEllipsisLabel* LbProduct = nullptr;
    TEllipsisLabel* LbCopyright = nullptr;
    TEllipsisLabel* LbRight = nullptr;
    TEllipsisLabel* LbDriverVer = nullptr;
    TEllipsisLabel* LbUtilityVer = nullptr;
    TEllipsisLabel* LblDriverVer = nullptr;
    TEllipsisLabel* LblUtilityVer = nullptr;
    TTrifaceBtn* BtnClose = nullptr;

    // Texts (layout overrides and the string file), skin and utility version.
    void FormCreate(TObject* Sender);
    // Shows the driver version of adapter (none without one), centres the box
    // on mainWindow while that is showing (else on the screen) and shows it
    // modally; returns the modal result (1 from the close button).
    int ShowAbout(TCustomForm* mainWindow, CNICAdapter* adapter);
    // Dragging the background with the left button moves the box.
    void ImgBGMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);

private:
    TEllipsisLabel* AddLabel(const char* name, int left, int top, int width, int height,
                             TColor color, TFontStyles style);
};

// The about box while it is shown; null otherwise.
extern TFormAbout* FormAbout;

// The main window's about button: creates the box, shows it for mainWindow
// and adapter and deletes it. While a box is shown a second call does
// nothing and answers 0.
int OpenAboutBox(TCustomForm* mainWindow, CNICAdapter* adapter);
