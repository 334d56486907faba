#include "ui/wizard/UFrameWlMode.h"

#include "ui/UFormRes.h"

TFrameWlMode::TFrameWlMode(TComponent* AOwner)
    : TPlaceholderPage(AOwner, "FrameWlMode", [] { return FormRes->ImgFrProfSet; }) {}
