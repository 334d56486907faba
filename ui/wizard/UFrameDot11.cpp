#include "ui/wizard/UFrameDot11.h"

#include "ui/UFormRes.h"

TFrameDot11::TFrameDot11(TComponent* AOwner)
    : TPlaceholderPage(AOwner, "FrameDot11", [] { return FormRes->ImgFrProfSet; }) {}
