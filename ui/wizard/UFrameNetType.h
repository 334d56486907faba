#pragma once
// Wizard page: profile name, SSID and network type.
// For now a plain page with its background.

#include "ui/pages/PagePlaceholder.h"

class TFrameNetType : public TPlaceholderPage {
public:
    explicit TFrameNetType(TComponent* AOwner);
    // The name the edited profile had, allowed again by the duplicate-name check.
    AnsiString EntryName;
};
