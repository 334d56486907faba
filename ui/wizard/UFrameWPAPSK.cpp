#include "ui/wizard/UFrameWPAPSK.h"

#include "ui/UFormRes.h"

TFrameWPAPSK::TFrameWPAPSK(TComponent* AOwner)
    : TPlaceholderPage(AOwner, "FrameWPAPSK", [] { return FormRes->ImgFrProfSet; }) {}
