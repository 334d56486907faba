#include "platform/CryptoLibrary.h"

#include <openssl/opensslv.h>

#include <dlfcn.h>
#include <optional>
#include <string.h>

namespace platform {

namespace {

#define PLATFORM_CRYPTO_TEXT(x) #x
#define PLATFORM_CRYPTO_NAME(version) "libcrypto.so." PLATFORM_CRYPTO_TEXT(version)
// The major version the headers describe: its functions keep their form.
constexpr const char* kLibraryName = PLATFORM_CRYPTO_NAME(OPENSSL_SHLIB_VERSION);

std::optional<CryptoFunctions> Open() {
    void* const library = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return std::nullopt;
    CryptoFunctions functions;
    bool complete = true;
#define PLATFORM_CRYPTO_RESOLVE(name)                                                              \
    functions.name = reinterpret_cast<decltype(functions.name)>(dlsym(library, #name));            \
    complete = complete && functions.name != nullptr;
    PLATFORM_CRYPTO_FUNCTIONS(PLATFORM_CRYPTO_RESOLVE)
#undef PLATFORM_CRYPTO_RESOLVE
    if (!complete) {
        dlclose(library);
        return std::nullopt;
    }
    return functions;
}

} // namespace

const CryptoFunctions* Crypto() {
    // Holds only function addresses, so it needs no destruction and stays
    // usable while the process ends.
    static const std::optional<CryptoFunctions> functions = Open();
    return functions ? &*functions : nullptr;
}

void Cleanse(void* data, std::size_t size) {
    explicit_bzero(data, size);
}

} // namespace platform
