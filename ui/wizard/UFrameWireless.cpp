#include "ui/wizard/UFrameWireless.h"

#include "ui/UFormRes.h"

TFrameWireless::TFrameWireless(TComponent* AOwner)
    : TPlaceholderPage(AOwner, "FrameWireless", [] { return FormRes->ImgFrProfSet; }) {}
