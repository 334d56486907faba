#include "ui/wizard/UFrameWireless.h"

#include "ui/UFormRes.h"

TFrameWireless::TFrameWireless(TComponent* AOwner)
    : TWizardPlaceholder(
          AOwner, "FrameWireless", [] { return FormRes->ImgFrProfSet; },
          TWizardPlaceholder::wbBack | TWizardPlaceholder::wbNext | TWizardPlaceholder::wbExit) {}
