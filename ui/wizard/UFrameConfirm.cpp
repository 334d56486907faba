#include "ui/wizard/UFrameConfirm.h"

#include "ui/UFormRes.h"

TFrameConfirm::TFrameConfirm(TComponent* AOwner)
    : TPlaceholderPage(AOwner, "FrameConfirm", [] { return FormRes->ImgFrProfSet; }) {}
