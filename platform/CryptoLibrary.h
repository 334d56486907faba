#pragma once
// The crypto library (OpenSSL's libcrypto), opened the first time one of its
// functions is needed. Linked, it would cost every start of the program and
// of the adapter library several milliseconds of relocations, though most
// starts never seal, open or hash anything.

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstddef>

namespace platform {

#define PLATFORM_CRYPTO_FUNCTIONS(X)                                                               \
    X(EVP_CIPHER_CTX_new)                                                                          \
    X(EVP_CIPHER_CTX_free)                                                                         \
    X(EVP_CIPHER_CTX_ctrl)                                                                         \
    X(EVP_EncryptInit_ex)                                                                          \
    X(EVP_EncryptUpdate)                                                                           \
    X(EVP_EncryptFinal_ex)                                                                         \
    X(EVP_DecryptInit_ex)                                                                          \
    X(EVP_DecryptUpdate)                                                                           \
    X(EVP_DecryptFinal_ex)                                                                         \
    X(EVP_aes_256_gcm)                                                                             \
    X(EVP_Digest)                                                                                  \
    X(EVP_md5)                                                                                     \
    X(PKCS5_PBKDF2_HMAC_SHA1)                                                                      \
    X(RAND_bytes)

struct CryptoFunctions {
#define PLATFORM_CRYPTO_MEMBER(name) decltype(&::name) name = nullptr;
    PLATFORM_CRYPTO_FUNCTIONS(PLATFORM_CRYPTO_MEMBER)
#undef PLATFORM_CRYPTO_MEMBER
};

// The library's functions, or nullptr when the library cannot be opened or
// lacks one of them. Opened once per process, on the first call from any
// thread; it stays loaded.
const CryptoFunctions* Crypto();

// Wipes secret bytes in a way the compiler keeps; needs no library.
void Cleanse(void* data, std::size_t size);

} // namespace platform
