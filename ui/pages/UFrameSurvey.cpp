#include "ui/pages/UFrameSurvey.h"

#include "ui/UFormRes.h"

TFrameSurvey::TFrameSurvey(TComponent* AOwner)
    : TPlaceholderPage(AOwner, "FrameSurvey", [] { return FormRes->ImgSurvey; }) {}
