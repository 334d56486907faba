// TFrameActive: Activate now or later.

#include "ui/wizard/UFrameActive.h"

#include "ui/UFormRes.h"

TFrameActive::TFrameActive(TComponent* AOwner) : TSkinnedPage(AOwner) {
    LbMsg = MakePageLabel(this, "LbMsg", 162, 130, 295, 63,
                          "Your network has been configured successfully!", true);
    LbMsg->SetWordWrap(true);
    BtnActNow = MakePageButton(this, "BtnActNow", 190, 208, 97, 21);
    BtnActLater = MakePageButton(this, "BtnActLater", 309, 208, 97, 21);
}

void TFrameActive::InitPage() {
    LoadTexts("FrameActive");
    // The pictures are optional; texts, layout and the base call run without them.
    if (FormRes) {
        ImgBG->SetPicture(FormRes->ImgFrActive->Picture());
        SetPageButtonFaces(BtnActNow, FormRes->ImgBtnActnow, FormRes->ImgBtnActnowOn);
        SetPageButtonFaces(BtnActLater, FormRes->ImgBtnActlater, FormRes->ImgBtnActlaterOn);
    }
    // Keeps the right edge at 287 (190 + 97), so a face of another width moves the left side: 80
    // wide gives 207. The gap to BtnActLater at 309 stays 22.
    BtnActNow->SetLeft(287 - BtnActNow->Width());
    ResetPage();
    TSkinnedPage::InitPage();
}
