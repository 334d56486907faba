#include "ui/pages/UFrameAPFilter.h"

#include "ui/UFormRes.h"

TFrameAPFilter::TFrameAPFilter(TComponent* AOwner)
    : TPlaceholderPage(AOwner, "FrameAPFilter", [] { return FormRes->ImgFrAPFilter; }) {}
