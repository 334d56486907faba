#pragma once
// The one rule by which a page refuses a surveyed network: a security code
// without a profile mapping comes back from CNICAdapter::SiteToProfile as no
// security, and such a network must not be taken as open.

#include "vendor/include/VantorWLTypes.h"

class TControl;

// Answers true, after the message "The security of this network is not
// supported." (owner: the page), when the entry is secured yet the profile
// made from it by CNICAdapter::SiteToProfile is open.
bool RefuseUnsupportedSiteSecurity(TControl* owner, const NDIS_WLAN_BSSID_EX& entry,
                                   const WLProfile& site);
