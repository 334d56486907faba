#pragma once
// A plain wizard page: its background and the wizard buttons it carries, so
// the wizard host can bind them and walk its pages before their contents
// exist. Wizard pages whose contents are not built yet derive from it.

#include "controls/QVBitmapBtn.h"
#include "ui/pages/PagePlaceholder.h"

class TWizardPlaceholder : public TPlaceholderPage {
public:
    // The buttons a page carries.
    enum Buttons : unsigned {
        wbBack = 1,
        wbNext = 2,
        wbExit = 4,
        wbSave = 8,
        wbActNow = 16,
        wbActLater = 32,
    };
    TWizardPlaceholder(TComponent* AOwner, const char* section, BackgroundOf background,
                       unsigned buttons);

    // Null where the page has no such button.
    TQVBitmapBtn* BtnBack = nullptr;
    TQVBitmapBtn* BtnNext = nullptr;
    TQVBitmapBtn* BtnSave = nullptr;
    TQVBitmapBtn* BtnExit = nullptr;
    TQVBitmapBtn* BtnActNow = nullptr;
    TQVBitmapBtn* BtnActLater = nullptr;

    void InitPage() override;
};
