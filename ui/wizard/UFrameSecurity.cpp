#include "ui/wizard/UFrameSecurity.h"

#include "ui/UFormRes.h"

TFrameSecurity::TFrameSecurity(TComponent* AOwner)
    : TWizardPlaceholder(
          AOwner, "FrameSecurity", [] { return FormRes->ImgFrProfSet; },
          TWizardPlaceholder::wbBack | TWizardPlaceholder::wbNext | TWizardPlaceholder::wbExit) {}
