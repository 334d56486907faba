#include "ui/wizard/UFrameWPAPSK.h"

#include "ui/UFormRes.h"

TFrameWPAPSK::TFrameWPAPSK(TComponent* AOwner)
    : TWizardPlaceholder(
          AOwner, "FrameWPAPSK", [] { return FormRes->ImgFrProfSet; },
          TWizardPlaceholder::wbBack | TWizardPlaceholder::wbNext | TWizardPlaceholder::wbExit) {}
