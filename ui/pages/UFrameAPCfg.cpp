#include "ui/pages/UFrameAPCfg.h"

#include "ui/UFormRes.h"

TFrameAPCfg::TFrameAPCfg(TComponent* AOwner)
    : TPlaceholderPage(AOwner, "FrameAPCfg", [] { return FormRes->ImgFrAPCfg; }) {}
