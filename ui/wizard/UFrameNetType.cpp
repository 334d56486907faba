#include "ui/wizard/UFrameNetType.h"

#include "ui/UFormRes.h"

TFrameNetType::TFrameNetType(TComponent* AOwner)
    : TPlaceholderPage(AOwner, "FrameNetType", [] { return FormRes->ImgFrProfSet; }) {}
