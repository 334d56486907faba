#pragma once
// The site survey page: the networks in range, scanned on demand.
// For now a plain page with its background.

#include "ui/pages/PagePlaceholder.h"

class TSortLv;

class TFrameSurvey : public TPlaceholderPage {
public:
    explicit TFrameSurvey(TComponent* AOwner);
    // The site list, focused when the page is entered.
    TSortLv* LvSite = nullptr;
};
