#pragma once
// DES (FIPS 46) and Triple DES on single 8-byte blocks.
//
// Blocks and keys are read big-endian: byte 0 holds bits 1 to 8 of the standard, most significant bit
// first. The lowest bit of each key byte is a parity bit and is ignored. Input and output may be the
// same memory. The CBC steps read `iv` and leave it unchanged; the caller chains. For many blocks at
// once use des_bulk.h.

#include <cstdint>

namespace tessaro {

inline constexpr int kDesBlockSize = 8;

// The 16 round keys of one 8-byte key, each as two words arranged for the table-driven round
// (S-boxes 1, 3, 5, 7 in the first word, 2, 4, 6, 8 in the second, six bits in each byte).
// Wiped when it goes out of scope.
struct DesKeySchedule {
  uint32_t roundKey[32];

  DesKeySchedule() = default;
  DesKeySchedule(const DesKeySchedule&) = default;
  DesKeySchedule& operator=(const DesKeySchedule&) = default;
  ~DesKeySchedule();
};

void DesSetKey(const uint8_t key[8], DesKeySchedule& k1);
// K1 = bytes 0-7, K2 = bytes 8-15.
void Des3SetKey2(const uint8_t key[16], DesKeySchedule& k1, DesKeySchedule& k2);
// K1, K2, K3 = bytes 0-7, 8-15, 16-23.
void Des3SetKey3(const uint8_t key[24], DesKeySchedule& k1, DesKeySchedule& k2, DesKeySchedule& k3);

// E_K1(x) and D_K1(y).
void DesEncryptEcb(const uint8_t in[8], uint8_t out[8], const DesKeySchedule& k1);
void DesDecryptEcb(const uint8_t in[8], uint8_t out[8], const DesKeySchedule& k1);
// E_K1(x ^ iv) and D_K1(y) ^ iv.
void DesEncryptCbc(const uint8_t in[8], uint8_t out[8], const uint8_t iv[8], const DesKeySchedule& k1);
void DesDecryptCbc(const uint8_t in[8], uint8_t out[8], const uint8_t iv[8], const DesKeySchedule& k1);

// Two-key EDE: E_K1(D_K2(E_K1(x))) and its inverse.
void Des3EdeEncryptEcb(const uint8_t in[8], uint8_t out[8], const DesKeySchedule& k1, const DesKeySchedule& k2);
void Des3EdeDecryptEcb(const uint8_t in[8], uint8_t out[8], const DesKeySchedule& k1, const DesKeySchedule& k2);
void Des3EdeEncryptCbc(const uint8_t in[8], uint8_t out[8], const uint8_t iv[8], const DesKeySchedule& k1,
                       const DesKeySchedule& k2);
void Des3EdeDecryptCbc(const uint8_t in[8], uint8_t out[8], const uint8_t iv[8], const DesKeySchedule& k1,
                       const DesKeySchedule& k2);

// Three-key EEE: E_K3(E_K2(E_K1(x))) and its inverse D_K1(D_K2(D_K3(y))).
void Des3EeeEncryptEcb(const uint8_t in[8], uint8_t out[8], const DesKeySchedule& k1, const DesKeySchedule& k2,
                       const DesKeySchedule& k3);
void Des3EeeDecryptEcb(const uint8_t in[8], uint8_t out[8], const DesKeySchedule& k1, const DesKeySchedule& k2,
                       const DesKeySchedule& k3);
void Des3EeeEncryptCbc(const uint8_t in[8], uint8_t out[8], const uint8_t iv[8], const DesKeySchedule& k1,
                       const DesKeySchedule& k2, const DesKeySchedule& k3);
void Des3EeeDecryptCbc(const uint8_t in[8], uint8_t out[8], const uint8_t iv[8], const DesKeySchedule& k1,
                       const DesKeySchedule& k2, const DesKeySchedule& k3);

// Legacy double DES: D_K1(D_K2(y)), the inverse of E_K2(E_K1(x)).
void Des2LegacyDecryptEcb(const uint8_t in[8], uint8_t out[8], const DesKeySchedule& k1, const DesKeySchedule& k2);
// Legacy triple DES: D_K1(D_K2(D_K3(y))), the same function as Des3EeeDecryptEcb.
void Des3LegacyDecryptEcb(const uint8_t in[8], uint8_t out[8], const DesKeySchedule& k1, const DesKeySchedule& k2,
                          const DesKeySchedule& k3);

}  // namespace tessaro
