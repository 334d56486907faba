#include "ui/wizard/UFrameWlMode.h"

#include "ui/UFormRes.h"

TFrameWlMode::TFrameWlMode(TComponent* AOwner)
    : TWizardPlaceholder(
          AOwner, "FrameWlMode", [] { return FormRes->ImgFrProfSet; },
          TWizardPlaceholder::wbBack | TWizardPlaceholder::wbNext | TWizardPlaceholder::wbExit) {}
