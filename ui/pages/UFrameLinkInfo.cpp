#include "ui/pages/UFrameLinkInfo.h"

#include "ui/UFormRes.h"

TFrameLinkInfo::TFrameLinkInfo(TComponent* AOwner)
    : TPlaceholderPage(AOwner, "FrameLinkInfo", [] { return FormRes->ImgFrLink; }) {}
