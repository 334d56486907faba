/*
 * Builds a row of wizard buttons from a bit mask and later gives them their pictures. The
 * constructor creates just the requested buttons and stores them in the public members, leaving
 * the others null; InitPage relies on those nulls to skip absent buttons.
 */
#include "ui/wizard/WizardPlaceholder.h"

#include "ui/UFormRes.h"

namespace {

constexpr int kButtonTop = 236;
constexpr int kButtonWidth = 58;
constexpr int kButtonHeight = 21;
constexpr int kRightEdge = 531;
constexpr int kButtonGap = 8;

} // namespace

TWizardPlaceholder::TWizardPlaceholder(TComponent* AOwner, const char* section,
                                       BackgroundOf background, unsigned buttons)
    : TPlaceholderPage(AOwner, section, background) {
    // Left to right as they stand on the page; laid out from the right edge.
    const std::pair<unsigned, std::pair<TQVBitmapBtn**, const char*>> order[] = {
        {wbBack, {&BtnBack, "BtnBack"}},       {wbNext, {&BtnNext, "BtnNext"}},
        {wbSave, {&BtnSave, "BtnSave"}},       {wbExit, {&BtnExit, "BtnExit"}},
        {wbActNow, {&BtnActNow, "BtnActNow"}}, {wbActLater, {&BtnActLater, "BtnActLater"}},
    };
    int count = 0;
    for (const auto& [bit, button] : order)
        count += (buttons & bit) ? 1 : 0;
    // The row is measured first so that its last button ends at the right edge. Three buttons give
    // 531 - 174 - 16 = 341, and the loop places them at 341, 407 and 473.
    int left = kRightEdge - count * kButtonWidth - (count - 1) * kButtonGap;
    for (const auto& [bit, button] : order) {
        if (!(buttons & bit))
            continue;
        auto* made = new TQVBitmapBtn(this);
        made->SetName(button.second);
        made->SetParent(this);
        made->SetBounds(left, kButtonTop, kButtonWidth, kButtonHeight);
        made->SetNoFocusRect(true);
        made->SetAutoShape(true);
        *button.first = made;
        left += kButtonWidth + kButtonGap;
    }
}

void TWizardPlaceholder::InitPage() {
    // Without the shared pictures the buttons stay unskinned, and the base page is still
    // initialised.
    if (FormRes) {
        const std::pair<TQVBitmapBtn*, std::pair<TImage*, TImage*>> faces[] = {
            {BtnBack, {FormRes->ImgBtnBack, FormRes->ImgBtnBackOn}},
            {BtnNext, {FormRes->ImgBtnNext, FormRes->ImgBtnNextOn}},
            {BtnSave, {FormRes->ImgBtnSave, FormRes->ImgBtnSaveOn}},
            {BtnExit, {FormRes->ImgBtnExit, FormRes->ImgBtnExitOn}},
            {BtnActNow, {FormRes->ImgBtnActnow, FormRes->ImgBtnActnowOn}},
            {BtnActLater, {FormRes->ImgBtnActlater, FormRes->ImgBtnActlaterOn}},
        };
        for (const auto& [button, pictures] : faces)
            if (button)
                SetSkinFaces(button, pictures.first, pictures.first, pictures.second, true);
    }
    TPlaceholderPage::InitPage();
}
