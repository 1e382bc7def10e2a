#pragma once
// The cases the cipher benchmark measures: our bulk functions and their OpenSSL peers, with fixed keys.

#include <cstddef>
#include <cstdint>
#include <functional>

#include "crypto/blowfish.h"
#include "crypto/blowfish_bulk.h"
#include "crypto/des.h"
#include "crypto/des_bulk.h"

namespace tessaro::bench {

// Keys and schedules of every cipher, made once.
struct Material {
  uint8_t key[56];
  uint8_t iv[8];
  DesKeySchedule k1, k2, k3;
  BlowfishSchedule bf;
  BlowfishBulkKey bfKey;
  Material();
};

struct Case {
  const char* cipher;  // as printed: des, des3-ede, des3-eee, bf
  bool cbc;
  bool decrypt;
  const char* opensslName;
  size_t keyLength;
  bool comparable;  // OpenSSL computes the same function (three-key EEE has no OpenSSL twin)
};

extern const Case kCases[16];

// Our implementations chosen for independent blocks.
struct Paths {
  DesBulkPath des = DesBulkPath::Best;
  BfBulkPath bf = BfBulkPath::Best;
};

// Our pass over `size` bytes in place, carrying the CBC chaining value in `chain`.
std::function<void(uint8_t*, size_t)> OurPass(const Case& c, const Material& m, uint8_t* chain, const Paths& paths);

}  // namespace tessaro::bench
