#include "ui/pages/UFrameAPInfo.h"

#include "ui/UFormRes.h"

TFrameAPInfo::TFrameAPInfo(TComponent* AOwner)
    : TPlaceholderPage(AOwner, "FrameAPInfo", [] { return FormRes->ImgFrAPInfo; }) {}

void TFrameAPInfo::InitConnect() {}
