#pragma once
// The secret fields of a stored profile (the WEP keys 1 to 4 and the WEP pass
// phrase, the WPA pass phrase, the 802.1x password and the network-login
// password) in the per-user protected form of the system's data protection.
// Each field is sealed whole, all its bytes, so that a profile reads back
// exactly as it was stored and the sealed length tells nothing of the secret.

#include "vendor/include/VantorWLTypes.h"

#include <optional>
#include <string>
#include <string_view>

namespace vantorsim {

class ProfileSecrets {
public:
    // The secret fields of profile sealed one after another (each a 32-bit
    // length and the protected text; a field that holds only zero bytes is an
    // empty text and needs no key); nothing when protection is unavailable,
    // so that a secret never reaches a file in clear.
    static std::optional<std::string> Seal(const WLProfile& profile);

    // profile with its secret fields cleared: what the file may hold in clear.
    static WLProfile Cleared(const WLProfile& profile);

    // Opens sealed (as made by Seal) into the secret fields of profile. A
    // field that does not open (another user's key, an altered value) stays
    // empty and is logged by its name only. False, with what is wrong in
    // damage and profile unchanged, when sealed is not a list of the secret
    // fields.
    static bool Open(std::string_view sealed, WLProfile& profile, std::string& damage);
};

} // namespace vantorsim
