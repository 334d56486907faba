#include "ui/pages/UFrameAdapter.h"

#include "ui/UFormRes.h"

TFrameAdapter::TFrameAdapter(TComponent* AOwner)
    : TPlaceholderPage(AOwner, "FrameAdapter", [] { return FormRes->ImgAdapter; }) {}
