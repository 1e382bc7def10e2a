// OpenSSL EVP as the benchmark's peer.

#include "bench/openssl_peer.h"

#include <openssl/evp.h>
#include <openssl/provider.h>

#include <climits>

namespace tessaro::bench {

// The static runs both loads once, on the first call, and later calls return the same result.
// "default" is named because loading a provider explicitly stops OpenSSL from loading it on its
// own.
bool LoadOpenSslProviders() {
  static const bool loaded =
      OSSL_PROVIDER_load(nullptr, "default") != nullptr && OSSL_PROVIDER_load(nullptr, "legacy") != nullptr;
  return loaded;
}

OpenSslCipher::OpenSslCipher(const std::string& name, const uint8_t* key, size_t keyLength, const uint8_t* iv,
                             bool decrypt) {
  cipher_ = EVP_CIPHER_fetch(nullptr, name.c_str(), nullptr);
  context_ = EVP_CIPHER_CTX_new();
  if (cipher_ == nullptr || context_ == nullptr) return;
  const int encrypt = decrypt ? 0 : 1;
  // The first init sets only the cipher, so the key length can change before the second init reads
  // `key`. An early return above leaves `ok_` false.
  ok_ = EVP_CipherInit_ex(context_, cipher_, nullptr, nullptr, nullptr, encrypt) == 1 &&
        EVP_CIPHER_CTX_set_key_length(context_, int(keyLength)) == 1 &&
        EVP_CipherInit_ex(context_, nullptr, nullptr, key, iv, encrypt) == 1 &&
        EVP_CIPHER_CTX_set_padding(context_, 0) == 1;
}

OpenSslCipher::~OpenSslCipher() {
  EVP_CIPHER_CTX_free(context_);
  EVP_CIPHER_free(cipher_);
}

bool OpenSslCipher::Process(uint8_t* data, size_t size) {
  while (size > 0) {
    // EVP takes an int length, so large buffers go in chunks of at most 1073741816 bytes, a
    // multiple of 8 that leaves no partial block behind.
    const int chunk = size > size_t(INT_MAX / 2) ? INT_MAX / 2 / 8 * 8 : int(size);
    int written = 0;
    if (EVP_CipherUpdate(context_, data, &written, data, chunk) != 1 || written != chunk) return false;
    data += chunk;
    size -= size_t(chunk);
  }
  return true;
}

}  // namespace tessaro::bench
