// Per-user data protection (the role of CryptProtectData and
// CryptUnprotectData): secrets written to settings files are sealed with
// AES-256-GCM under a random 256-bit key kept in the user's configuration
// folder ("protect.key", mode 0600, created on first use).
//
// The protected form is one line of text fit for an ini value:
//   "TVP1:" + base64(version byte 1 | 12-byte nonce | ciphertext | 16-byte tag)
// The prefix and version byte are authenticated too. A value that does not
// open under this user's key is an error, never text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

inline constexpr std::string_view kProtectedPrefix = "TVP1:";

enum class ProtectError {
    None,
    NotProtected,   // no protected prefix: a plain value
    Malformed,      // prefix present but the rest is no valid protected form
    Rejected,       // does not open: altered, truncated or sealed under another key
    KeyUnavailable, // the key file cannot be read, created or trusted
    CryptoFailure,  // the cipher library failed
};

// A short English text for logs (never includes the value).
const char* ProtectErrorText(ProtectError error);

struct ProtectResult {
    ProtectError error = ProtectError::None;
    std::string text; // protected form, or the plain bytes after unprotect
    bool ok() const { return error == ProtectError::None; }
};

// True when text carries the protected prefix (a caller that still accepts
// plain values uses it to tell them apart).
bool IsProtectedText(std::string_view text);

ProtectResult ProtectData(std::string_view plain);
ProtectResult UnprotectData(std::string_view protectedText);

// Uses path as the key file instead of the one in the configuration folder
// (tests); an empty path restores the default.
void SetProtectKeyFile(const std::string& path);

} // namespace platform
