#include "ui/wizard/UFrameActive.h"

#include "ui/UFormRes.h"

TFrameActive::TFrameActive(TComponent* AOwner)
    : TPlaceholderPage(AOwner, "FrameActive", [] { return FormRes->ImgFrActive; }) {}
