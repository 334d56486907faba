#include "ui/wizard/UFrameNetType.h"

#include "ui/UFormRes.h"

TFrameNetType::TFrameNetType(TComponent* AOwner)
    : TWizardPlaceholder(
          AOwner, "FrameNetType", [] { return FormRes->ImgFrProfSet; },
          TWizardPlaceholder::wbNext | TWizardPlaceholder::wbExit) {}
