#pragma once
// The AP configuration page: SSID, mode, channel, power and WEP of the access point.
// For now a plain page with its background.

#include "ui/pages/PagePlaceholder.h"

class TFrameAPCfg : public TPlaceholderPage {
public:
    explicit TFrameAPCfg(TComponent* AOwner);

protected:
    int PageMode() const override { return 1; }
};
