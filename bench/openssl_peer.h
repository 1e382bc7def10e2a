#pragma once
// The peer measured against: OpenSSL 3 libcrypto through EVP, with the legacy provider that holds
// DES and Blowfish.

#include <cstddef>
#include <cstdint>
#include <string>

typedef struct evp_cipher_ctx_st EVP_CIPHER_CTX;
typedef struct evp_cipher_st EVP_CIPHER;

namespace tessaro::bench {

// Loads the default and legacy providers; false when the legacy one is missing.
bool LoadOpenSslProviders();

// One EVP cipher context set up for a key and IV without padding, processing buffers in place and
// carrying the chaining value from call to call.
class OpenSslCipher {
 public:
  // `name` as EVP knows it, for example "DES-EDE3-CBC"; `keyLength` bytes of `key` (Blowfish's
  // default would be 16).
  OpenSslCipher(const std::string& name, const uint8_t* key, size_t keyLength, const uint8_t* iv, bool decrypt);
  ~OpenSslCipher();
  OpenSslCipher(const OpenSslCipher&) = delete;
  OpenSslCipher& operator=(const OpenSslCipher&) = delete;

  bool ok() const { return ok_; }
  // Processes `size` bytes (a multiple of 8) in place.
  bool Process(uint8_t* data, size_t size);

 private:
  EVP_CIPHER* cipher_ = nullptr;
  EVP_CIPHER_CTX* context_ = nullptr;
  bool ok_ = false;
};

}  // namespace tessaro::bench
