#include "ui/wizard/UFrameActive.h"

#include "ui/UFormRes.h"

TFrameActive::TFrameActive(TComponent* AOwner)
    : TWizardPlaceholder(
          AOwner, "FrameActive", [] { return FormRes->ImgFrActive; },
          TWizardPlaceholder::wbActNow | TWizardPlaceholder::wbActLater) {}
