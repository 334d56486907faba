#include "ui/wizard/UFrameConfirm.h"

#include "ui/UFormRes.h"

TFrameConfirm::TFrameConfirm(TComponent* AOwner)
    : TWizardPlaceholder(
          AOwner, "FrameConfirm", [] { return FormRes->ImgFrProfSet; },
          TWizardPlaceholder::wbBack | TWizardPlaceholder::wbSave | TWizardPlaceholder::wbExit) {}
