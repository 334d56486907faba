#include "ui/wizard/UFrameProfSet.h"

#include "ui/UFormRes.h"

TFrameProfSet::TFrameProfSet(TComponent* AOwner)
    : TPlaceholderPage(AOwner, "FrameProfSet", [] { return FormRes->ImgFrProfSet; }) {}
