#pragma once
// The AP information page: the access point and its stations.
// For now a plain page with its background.

#include "ui/pages/PagePlaceholder.h"

class TFrameAPInfo : public TPlaceholderPage {
public:
    explicit TFrameAPInfo(TComponent* AOwner);
    // Connects the AP profile.
    void InitConnect();

protected:
    int PageMode() const override { return 1; }
};
