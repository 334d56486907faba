/*
 * Turns eight fixed byte ranges of a WLProfile into one list of protected texts and back. One
 * table names the ranges, and sealing, clearing and opening all loop over it, so a field added
 * there takes part in all three. The list holds no field names: position alone ties a text to its
 * field, which makes the table's order part of the stored format. Opening first cuts the whole
 * list apart and only then writes into the profile. Nothing is kept between calls.
 */
#include "vendor/sim/ProfileSecrets.h"

#include "platform/CryptoLibrary.h"
#include "platform/DataProtect.h"
#include "vendor/sim/Simulator.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vantorsim {

namespace {

struct SecretField {
    const char* name; // for the log; never the value
    // Counted from the start of WLProfile, also for the password nested in NI, whose entry adds
    // two offsets.
    std::size_t offset;
    std::size_t size;
};

// Takes the log name, the offset and the size from one token, so that the three cannot disagree.
#define VANTORSIM_SECRET(member)                                                                   \
    SecretField {                                                                                  \
#member, offsetof(WLProfile, member), sizeof(WLProfile::member)                            \
    }

// The order is the order of the sealed fields in a file.
const std::array<SecretField, 8> kSecretFields = {
    VANTORSIM_SECRET(PassPhrase),
    VANTORSIM_SECRET(WEPKey1),
    VANTORSIM_SECRET(WEPKey2),
    VANTORSIM_SECRET(WEPKey3),
    VANTORSIM_SECRET(WEPKey4),
    VANTORSIM_SECRET(WPAPassphrase),
    VANTORSIM_SECRET(LoginPassword),
    SecretField{"NI.strLoginPsw", offsetof(WLProfile, NI) + offsetof(NetworkInfo, strLoginPsw),
                sizeof(NetworkInfo::strLoginPsw)},
};

#undef VANTORSIM_SECRET

// A sealed field is far shorter; anything longer is no file of ours.
constexpr std::uint32_t kMaxSealedSize = 4096;

char* FieldOf(WLProfile& profile, const SecretField& field) {
    return reinterpret_cast<char*>(&profile) + field.offset;
}

const char* FieldOf(const WLProfile& profile, const SecretField& field) {
    return reinterpret_cast<const char*>(&profile) + field.offset;
}

// Looks at every byte, so a field with a leading zero byte and something after it is not blank and
// is sealed.
bool IsBlank(std::string_view value) {
    return std::all_of(value.begin(), value.end(), [](char c) { return c == '\0'; });
}

using SealedTexts = std::array<std::string_view, kSecretFields.size()>;

// The sealed texts of the fields, or nothing (with what is wrong in damage)
// when sealed is not exactly the list of them.
std::optional<SealedTexts> Split(std::string_view sealed, std::string& damage) {
    // Views into the caller's buffer, not copies: that buffer has to outlive them.
    SealedTexts texts;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        std::uint32_t length = 0;
        if (sealed.size() < sizeof length) {
            damage = std::string("the list ends before ") + kSecretFields[i].name;
            return std::nullopt;
        }
        // Copied out because a length can start at any address, after a text of any size. The
        // bytes are in the machine's own order, as Seal wrote them.
        std::memcpy(&length, sealed.data(), sizeof length);
        sealed.remove_prefix(sizeof length);
        // The length is already cut off here, so it is compared with what remains: with 10 bytes
        // left, a length of 11 is damage and one of 10 fits.
        if (length > kMaxSealedSize || sealed.size() < length) {
            damage = std::string("the length of ") + kSecretFields[i].name + " does not fit";
            return std::nullopt;
        }
        texts[i] = sealed.substr(0, length);
        sealed.remove_prefix(length);
    }
    // Eight blank fields make a list of exactly 32 bytes; a 33rd would end up here.
    if (!sealed.empty()) {
        damage = "bytes after the list";
        return std::nullopt;
    }
    return texts;
}

} // namespace

std::optional<std::string> ProfileSecrets::Seal(const WLProfile& profile) {
    std::string out;
    for (const SecretField& field : kSecretFields) {
        const std::string_view value(FieldOf(profile, field), field.size);
        // A field with nothing in it has nothing to protect: it is stored as
        // an empty text, and reading it back needs no key.
        if (IsBlank(value)) {
            // Four zero bytes are a length of 0 with no text after it.
            out.append(sizeof(std::uint32_t), '\0');
            continue;
        }
        const platform::ProtectResult sealed = platform::ProtectData(value);
        if (!sealed.ok()) {
            SimLog("profile not stored: %s cannot be protected (%s)", field.name,
                   platform::ProtectErrorText(sealed.error));
            // One field that fails drops the whole list, including the fields already sealed.
            return std::nullopt;
        }
        const auto length = static_cast<std::uint32_t>(sealed.text.size());
        out.append(reinterpret_cast<const char*>(&length), sizeof length);
        out += sealed.text;
    }
    return out;
}

WLProfile ProfileSecrets::Cleared(const WLProfile& profile) {
    WLProfile cleared = profile;
    for (const SecretField& field : kSecretFields) {
        std::memset(FieldOf(cleared, field), 0, field.size);
    }
    return cleared;
}

bool ProfileSecrets::Open(std::string_view sealed, WLProfile& profile, std::string& damage) {
    // Split first: a damaged list changes nothing.
    const auto texts = Split(sealed, damage);
    if (!texts) {
        return false;
    }
    for (std::size_t i = 0; i < kSecretFields.size(); ++i) {
        const SecretField& field = kSecretFields[i];
        char* target = FieldOf(profile, field);
        // Clears the target, since profile may come in with an older secret in this field.
        if ((*texts)[i].empty()) {
            std::memset(target, 0, field.size);
            continue;
        }
        platform::ProtectResult opened = platform::UnprotectData((*texts)[i]);
        // The size has to match exactly, because the copy below takes field.size bytes whatever
        // the text holds.
        if (opened.ok() && opened.text.size() == field.size) {
            std::memcpy(target, opened.text.data(), field.size);
        } else {
            // The loop goes on: one unreadable secret costs only itself, and Open still returns
            // true.
            std::memset(target, 0, field.size);
            SimLog("profile secret %s cannot be unprotected (%s); read as empty", field.name,
                   opened.ok() ? "wrong length" : platform::ProtectErrorText(opened.error));
        }
        // Reached after success and failure alike, since a text of the wrong length is plaintext
        // too.
        platform::Cleanse(opened.text.data(), opened.text.size());
    }
    return true;
}

} // namespace vantorsim
