#include "ui/wizard/UFrameWEP.h"

#include "ui/UFormRes.h"

TFrameWEP::TFrameWEP(TComponent* AOwner)
    : TWizardPlaceholder(
          AOwner, "FrameWEP", [] { return FormRes->ImgFrProfSet; },
          TWizardPlaceholder::wbBack | TWizardPlaceholder::wbNext | TWizardPlaceholder::wbExit) {}
