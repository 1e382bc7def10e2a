// The benchmark's cases and our side of each.

#include "bench/cipher_cases.h"

#include <string>

#include "crypto/blowfish_bulk.h"

namespace tessaro::bench {

// Supplies both benchmarks with fixed keys, the table of cases and a callable for our side of each
// case. The constructor fills the key and IV from simple formulas, so every run uses the same
// material, and derives all schedules once, outside the timed code. OurPass then picks the bulk
// function for a case and binds it to those schedules and to the caller's chaining value.
Material::Material() {
  for (int i = 0; i < 56; ++i) key[i] = uint8_t(0x5A ^ (i * 37));
  for (int i = 0; i < 8; ++i) iv[i] = uint8_t(0xA5 ^ (i * 11));
  Des3SetKey3(key, k1, k2, k3);
  BfSetKey(key, 56, bf);
  // The bulk key is derived from the schedule, so BfSetKey must have run first.
  BfPrepareBulkKey(bf, bfKey);
}

// Four ciphers, two modes and two directions make 16 rows. Encryption must stay directly before
// decryption of the same mode, because the file passes decrypt the file that the previous row
// wrote.
const Case kCases[16] = {
    {"des", false, false, "DES-ECB", 8, true},
    {"des", false, true, "DES-ECB", 8, true},
    {"des", true, false, "DES-CBC", 8, true},
    {"des", true, true, "DES-CBC", 8, true},
    {"des3-ede", false, false, "DES-EDE-ECB", 16, true},
    {"des3-ede", false, true, "DES-EDE-ECB", 16, true},
    {"des3-ede", true, false, "DES-EDE-CBC", 16, true},
    {"des3-ede", true, true, "DES-EDE-CBC", 16, true},
    {"des3-eee", false, false, "DES-EDE3-ECB", 24, false},
    {"des3-eee", false, true, "DES-EDE3-ECB", 24, false},
    {"des3-eee", true, false, "DES-EDE3-CBC", 24, false},
    {"des3-eee", true, true, "DES-EDE3-CBC", 24, false},
    {"bf", false, false, "BF-ECB", 56, true},
    {"bf", false, true, "BF-ECB", 56, true},
    {"bf", true, false, "BF-CBC", 56, true},
    {"bf", true, true, "BF-CBC", 56, true},
};

// Our pass over `size` bytes in place, carrying the CBC chaining value in `chain`.
std::function<void(uint8_t*, size_t)> OurPass(const Case& c, const Material& m, uint8_t* chain, const Paths& paths) {
  const DesBulkPath path = paths.des;
  const std::string cipher = c.cipher;
  if (cipher == "bf") {
    // The callable holds pointers to the key inside `m` and to `chain`, so both must outlive it.
    const BlowfishBulkKey* k = &m.bfKey;
    const BfBulkPath bf = paths.bf;
    if (!c.cbc) {
      if (c.decrypt) return [k, bf](uint8_t* d, size_t n) { BfEcbDecryptBlocks(*k, d, d, n / 8, bf); };
      return [k, bf](uint8_t* d, size_t n) { BfEcbEncryptBlocks(*k, d, d, n / 8, bf); };
    }
    if (c.decrypt) return [k, chain, bf](uint8_t* d, size_t n) { BfCbcDecryptBlocks(*k, chain, d, d, n / 8, bf); };
    // Takes no path: in CBC encryption each block needs the ciphertext of the one before, so there
    // are no independent blocks to run side by side.
    return [k, chain](uint8_t* d, size_t n) { BfCbcEncryptBlocks(*k, chain, d, d, n / 8); };
  }
  // The cipher's name is compared here, once, so the returned callable does no string work while
  // it is timed.
  DesCascade cascade;
  if (cipher == "des") cascade = c.decrypt ? DesDecryptCascade(m.k1) : DesEncryptCascade(m.k1);
  if (cipher == "des3-ede") cascade = c.decrypt ? Des3EdeDecryptCascade(m.k1, m.k2) : Des3EdeEncryptCascade(m.k1, m.k2);
  if (cipher == "des3-eee") {
    cascade = c.decrypt ? Des3EeeDecryptCascade(m.k1, m.k2, m.k3) : Des3EeeEncryptCascade(m.k1, m.k2, m.k3);
  }
  if (!c.cbc) return [cascade, path](uint8_t* d, size_t n) { DesEcbBlocks(cascade, d, d, n / 8, path); };
  if (c.decrypt) {
    return [cascade, chain, path](uint8_t* d, size_t n) { DesCbcDecryptBlocks(cascade, chain, d, d, n / 8, path); };
  }
  return [cascade, chain](uint8_t* d, size_t n) { DesCbcEncryptBlocks(cascade, chain, d, d, n / 8); };
}

}  // namespace tessaro::bench
