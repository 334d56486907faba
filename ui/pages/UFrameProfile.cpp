#include "ui/pages/UFrameProfile.h"

#include "ui/UFormRes.h"

TFrameProfile::TFrameProfile(TComponent* AOwner)
    : TPlaceholderPage(AOwner, "FrameProfile", [] { return FormRes->ImgFrProfile; }) {}

void TFrameProfile::InitConnect() {}

bool TFrameProfile::SaveProfile(int) {
    return false;
}
