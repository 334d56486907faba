// TFrameActive: Activate now or later.

#include "ui/wizard/UFrameActive.h"

#include "ui/PageKit.h"
#include "ui/UFormRes.h"

TFrameActive::TFrameActive(TComponent* AOwner) : TSkinnedPage(AOwner) {
    LbMsg = AddPageLabel(this, "LbMsg", 162, 130, 295, 63,
                         "Your network has been configured successfully!", PageLabelKind::Caption);
    LbMsg->SetWordWrap(true);
    BtnActNow = AddPageButton(this, "BtnActNow", 190, 208, 97);
    BtnActLater = AddPageButton(this, "BtnActLater", 309, 208, 97);
}

void TFrameActive::InitPage() {
    LoadTexts("FrameActive");
    if (FormRes) {
        ImgBG->SetPicture(FormRes->ImgFrActive->Picture());
        SkinPageButton(BtnActNow, FormRes->ImgBtnActnow, FormRes->ImgBtnActnowOn);
        SkinPageButton(BtnActLater, FormRes->ImgBtnActlater, FormRes->ImgBtnActlaterOn);
    }
    BtnActNow->SetLeft(287 - BtnActNow->Width());
    ResetPage();
    TSkinnedPage::InitPage();
}
