#include "ui/wizard/UFrameDot11.h"

#include "ui/UFormRes.h"

TFrameDot11::TFrameDot11(TComponent* AOwner)
    : TWizardPlaceholder(
          AOwner, "FrameDot11", [] { return FormRes->ImgFrProfSet; },
          TWizardPlaceholder::wbBack | TWizardPlaceholder::wbNext | TWizardPlaceholder::wbExit) {}
