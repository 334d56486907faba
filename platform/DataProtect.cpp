/*
 * Seals short texts into a printable form and opens them again with one key read from a file on
 * each call. ProtectData and UnprotectData both get the key through ObtainKey, which finds the
 * path, loads the file and, only for sealing, creates it when absent. The key lives in a Key on
 * the caller's stack and is filled in by reference. The one state shared between calls in memory
 * is the key file path, guarded by its own mutex. Failures come back as a ProtectError with an
 * empty text.
 */
#include "platform/DataProtect.h"

#include "platform/Base64.h"
#include "platform/CryptoLibrary.h"
#include "platform/PrivateFolders.h"
#include "platform/UniqueFd.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

constexpr std::size_t kKeySize = 32;
constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;
// Stored as the first sealed byte and also fed into the authenticated data, so after a change here
// UnprotectData reports every earlier value as Malformed.
constexpr unsigned char kFormatVersion = 1;

// Wipes the key when it goes out of scope.
struct Key {
    std::array<unsigned char, kKeySize> bytes{};
    ~Key() { Cleanse(bytes.data(), bytes.size()); }
};

struct KeyFileSetting {
    std::mutex mutex;
    std::string path;
};

KeyFileSetting& TheKeyFileSetting() {
    static KeyFileSetting setting;
    return setting;
}

// A path set through SetProtectKeyFile is returned as it is, without making its folder; otherwise
// the configuration folder is created or checked first. Nothing is returned when that folder is
// unknown or refused, and ObtainKey then fails.
std::optional<std::string> KeyFilePath() {
    {
        KeyFileSetting& setting = TheKeyFileSetting();
        std::lock_guard lock(setting.mutex);
        if (!setting.path.empty())
            return setting.path;
    }
    // Through the plain folder unit, not UserDirs: the simulated adapter
    // library links this unit too and must not carry the stand-in's
    // last-error and handle state.
    const std::string directory = folders::ConfigDirectoryPath();
    if (directory.empty() || folders::MakePrivateDirectory(directory) != 0)
        return std::nullopt;
    return directory + "/protect.key";
}

// Fills exactly size bytes, since one read may return fewer. An early end of file fails, so a key
// file of 31 bytes is refused here and one of 33 by the extra read below.
bool ReadAll(int fd, unsigned char* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, data + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    // The file must hold the key and nothing else.
    unsigned char extra = 0;
    return ::read(fd, &extra, 1) == 0;
}

bool WriteAll(int fd, const unsigned char* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A write that makes no progress counts as a failure, which keeps the loop from spinning.
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// A key file is trusted only when it is a regular file of ours that nobody
// else can read or write.
bool LoadKey(const std::string& path, Key& key) {
    // O_NOFOLLOW refuses a symbolic link as the last path component. The checks below use the open
    // descriptor, so the file they judge is the very one that is read, even if the name is changed
    // meanwhile.
    detail::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.Valid())
        return false;
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() ||
        (info.st_mode & 077) != 0)
        return false;
    return ReadAll(fd.Get(), key.bytes.data(), key.bytes.size());
}

// Writes a fresh key beside the final name and links it into place, so that
// no reader ever sees a half-written key and two first uses agree on one.
enum class CreateResult { Created, Exists, Failed };
CreateResult CreateKey(const std::string& path, Key& key) {
    const CryptoFunctions* const crypto = Crypto();
    if (crypto == nullptr ||
        crypto->RAND_bytes(key.bytes.data(), static_cast<int>(key.bytes.size())) != 1)
        return CreateResult::Failed;
    // The process id keeps two processes from sharing a temporary name. A leftover from an ended
    // process with the same id is removed first, because O_EXCL would otherwise make the open
    // fail.
    const std::string temporary = path + ".new." + std::to_string(::getpid());
    ::unlink(temporary.c_str());
    detail::UniqueFd fd(
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd.Valid())
        return CreateResult::Failed;
    // The umask can take bits away from the mode given to open, so fchmod sets it exactly. The
    // fsync comes before the link so that the final name is not given to data still waiting to be
    // written.
    const bool written = ::fchmod(fd.Get(), 0600) == 0 &&
                         WriteAll(fd.Get(), key.bytes.data(), key.bytes.size()) &&
                         ::fsync(fd.Get()) == 0;
    fd.Reset();
    // link fails with EEXIST where rename would replace the file, so a key that another process
    // placed first stays. After a successful link, removing the temporary name leaves the key
    // under its final one.
    CreateResult result = CreateResult::Failed;
    if (written)
        result = ::link(temporary.c_str(), path.c_str()) == 0
                     ? CreateResult::Created
                     : (errno == EEXIST ? CreateResult::Exists : CreateResult::Failed);
    ::unlink(temporary.c_str());
    return result;
}

// Tries the existing file first and creates one only if the caller allows it and the name is truly
// absent. On false the content of key is not to be used.
bool ObtainKey(Key& key, bool createWhenMissing) {
    const auto path = KeyFilePath();
    if (!path)
        return false;
    if (LoadKey(*path, key))
        return true;
    struct stat info {};
    // lstat looks at the name itself, so even a dangling link counts as present. errno is read
    // only after lstat has failed, and anything but ENOENT, such as a denied folder, also stops
    // the creation.
    if (!createWhenMissing || ::lstat(path->c_str(), &info) == 0 || errno != ENOENT)
        return false; // present but not trusted: never replaced behind the user's back
    switch (CreateKey(*path, key)) {
    case CreateResult::Created:
        return true;
    // Another process won the race: its key replaces the random bytes CreateKey left in key, so
    // both seal under the same one.
    case CreateResult::Exists:
        return LoadKey(*path, key);
    case CreateResult::Failed:
        return false;
    }
    return false;
}

// Only made once the library is open.
struct CipherContextFree {
    // Crypto() is not checked here; both users return early when it is null, before they make a
    // context.
    void operator()(EVP_CIPHER_CTX* context) const { Crypto()->EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

// The authenticated but unencrypted input: the five prefix characters and the version byte.
// Sealing and opening must feed the same six bytes, or the tag does not match.
std::string AssociatedData() {
    return std::string(kProtectedPrefix) + static_cast<char>(kFormatVersion);
}

} // namespace

const char* ProtectErrorText(ProtectError error) {
    switch (error) {
    case ProtectError::None:
        return "no error";
    case ProtectError::NotProtected:
        return "value is not protected";
    case ProtectError::Malformed:
        return "protected value is malformed";
    case ProtectError::Rejected:
        return "protected value does not open with this user's key";
    case ProtectError::KeyUnavailable:
        return "protection key is unavailable";
    case ProtectError::CryptoFailure:
        return "cipher failure";
    }
    return "unknown error";
}

bool IsProtectedText(std::string_view text) {
    return text.starts_with(kProtectedPrefix);
}

ProtectResult ProtectData(std::string_view plain) {
    const CryptoFunctions* const crypto = Crypto();
    if (crypto == nullptr)
        return {ProtectError::CryptoFailure, {}};
    Key key;
    if (!ObtainKey(key, true))
        return {ProtectError::KeyUnavailable, {}};
    // Layout is version, nonce, ciphertext, tag; GCM ciphertext is as long as the plain text. Five
    // plain bytes give 1 + 12 + 5 + 16 = 34, with the nonce at offset 1, the ciphertext at 13 and
    // the tag at 18.
    std::vector<unsigned char> sealed(1 + kNonceSize + plain.size() + kTagSize);
    sealed[0] = kFormatVersion;
    unsigned char* nonce = sealed.data() + 1;
    unsigned char* cipher = nonce + kNonceSize;
    unsigned char* tag = cipher + plain.size();
    // Each call draws a new nonce, because repeating one under the same key breaks GCM. Equal
    // texts therefore seal to different results.
    if (crypto->RAND_bytes(nonce, kNonceSize) != 1)
        return {ProtectError::CryptoFailure, {}};
    const std::string aad = AssociatedData();
    CipherContext context(crypto->EVP_CIPHER_CTX_new());
    int length = 0;
    // The order is fixed: key and nonce, then the associated data (marked by a null output), then
    // the text. The tag can be fetched only after the final step.
    if (!context ||
        crypto->EVP_EncryptInit_ex(context.get(), crypto->EVP_aes_256_gcm(), nullptr,
                                   key.bytes.data(), nonce) != 1 ||
        crypto->EVP_EncryptUpdate(context.get(), nullptr, &length,
                                  reinterpret_cast<const unsigned char*>(aad.data()),
                                  static_cast<int>(aad.size())) != 1 ||
        crypto->EVP_EncryptUpdate(context.get(), cipher, &length,
                                  reinterpret_cast<const unsigned char*>(plain.data()),
                                  static_cast<int>(plain.size())) != 1 ||
        crypto->EVP_EncryptFinal_ex(context.get(), cipher + length, &length) != 1 ||
        crypto->EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, tag) != 1)
        return {ProtectError::CryptoFailure, {}};
    return {ProtectError::None, std::string(kProtectedPrefix) + Base64Encode(sealed)};
}

ProtectResult UnprotectData(std::string_view protectedText) {
    if (!IsProtectedText(protectedText))
        return {ProtectError::NotProtected, {}};
    const auto sealed = Base64Decode(protectedText.substr(kProtectedPrefix.size()));
    // The smallest valid form is 29 bytes, an empty text. This check must come before the
    // subtraction for cipherSize, which would wrap around on shorter input.
    if (!sealed || sealed->size() < 1 + kNonceSize + kTagSize || (*sealed)[0] != kFormatVersion)
        return {ProtectError::Malformed, {}};
    const CryptoFunctions* const crypto = Crypto();
    if (crypto == nullptr)
        return {ProtectError::CryptoFailure, {}};
    Key key;
    // Never creates a key: a new one could not open a value sealed earlier.
    if (!ObtainKey(key, false))
        return {ProtectError::KeyUnavailable, {}};
    const unsigned char* nonce = sealed->data() + 1;
    const unsigned char* cipher = nonce + kNonceSize;
    const std::size_t cipherSize = sealed->size() - 1 - kNonceSize - kTagSize;
    // Copied because the control call takes a non-const pointer, while sealed is const.
    std::vector<unsigned char> tag(cipher + cipherSize, cipher + cipherSize + kTagSize);
    std::string plain(cipherSize, '\0');
    const std::string aad = AssociatedData();
    CipherContext context(crypto->EVP_CIPHER_CTX_new());
    int length = 0;
    if (!context ||
        crypto->EVP_DecryptInit_ex(context.get(), crypto->EVP_aes_256_gcm(), nullptr,
                                   key.bytes.data(), nonce) != 1 ||
        crypto->EVP_DecryptUpdate(context.get(), nullptr, &length,
                                  reinterpret_cast<const unsigned char*>(aad.data()),
                                  static_cast<int>(aad.size())) != 1 ||
        crypto->EVP_DecryptUpdate(context.get(), reinterpret_cast<unsigned char*>(plain.data()),
                                  &length, cipher, static_cast<int>(cipherSize)) != 1 ||
        crypto->EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) != 1)
        return {ProtectError::CryptoFailure, {}};
    // Only a matching tag releases the text; anything else is wiped.
    if (crypto->EVP_DecryptFinal_ex(
            context.get(), reinterpret_cast<unsigned char*>(plain.data()) + length, &length) != 1) {
        // GCM decrypts before the tag is verified, so plain already holds unauthenticated bytes at
        // this point.
        Cleanse(plain.data(), plain.size());
        return {ProtectError::Rejected, {}};
    }
    return {ProtectError::None, std::move(plain)};
}

void SetProtectKeyFile(const std::string& path) {
    KeyFileSetting& setting = TheKeyFileSetting();
    std::lock_guard lock(setting.mutex);
    setting.path = path;
}

} // namespace platform
