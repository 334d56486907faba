#include "ui/wizard/UFrameSecurity.h"

#include "ui/UFormRes.h"

TFrameSecurity::TFrameSecurity(TComponent* AOwner)
    : TPlaceholderPage(AOwner, "FrameSecurity", [] { return FormRes->ImgFrProfSet; }) {}
