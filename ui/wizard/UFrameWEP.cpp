#include "ui/wizard/UFrameWEP.h"

#include "ui/UFormRes.h"

TFrameWEP::TFrameWEP(TComponent* AOwner)
    : TPlaceholderPage(AOwner, "FrameWEP", [] { return FormRes->ImgFrProfSet; }) {}
