/*
 * Turns down a surveyed network that reports privacy while its converted profile has no
 * encryption, and tells the user before answering true.
 */
#include "ui/SiteSecurity.h"

#include "ui/SkinnedPage.h"
#include "ui/UFormMsgBox.h"

bool RefuseUnsupportedSiteSecurity(TControl* owner, const NDIS_WLAN_BSSID_EX& entry,
                                   const WLProfile& site) {
    if (entry.Privacy == 0 || site.EncryptionMethod != stNone)
        return false;
    ShowPageMessage(owner, "ErSiteSecurity", "The security of this network is not supported.",
                    MB_ICONEXCLAMATION);
    return true;
}
