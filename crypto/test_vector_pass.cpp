// des1024() and bf1024(): the test-vector dialog's in-memory passes.

#include "crypto/test_vector_pass.h"

#include <array>
#include <cerrno>
#include <span>

#include "crypto/blowfish_bulk.h"
#include "crypto/des_bulk.h"
#include "platform/errors.h"
#include "platform/hex.h"
#include "platform/report.h"
#include "platform/secure_wipe.h"

namespace tessaro {

// The dialog's counterpart of DesKeyLength; des1024 uses it to limit how much of the key text is
// converted.
size_t KeyIdKeyLength(int keyId) {
  switch (keyId) {
    case 1:
    case 2: return 8;
    case 4:
    case 5: return 16;
    case 6:
    case 7: return 24;
    case 8:
    case 9: return kBlowfishKeyLength;
    default: return 0;
  }
}

namespace {

bool IsCbcKeyId(int keyId) { return keyId == 2 || keyId == 5 || keyId == 7 || keyId == 9; }

// The source text as 1,024 bytes in a wiped buffer; empty when memory is short.
SecretBuffer SourceBytes(const std::string& plainHex, const std::string& cipherHex, CipherDirection direction) {
  // The caller must test for an empty buffer, since nothing is converted in that case.
  SecretBuffer buffer(kTestVectorBytes);
  if (!buffer.empty()) {
    HexToBytes(direction == CipherDirection::Encrypt ? plainHex : cipherHex, std::span(buffer.data(), buffer.size()));
  }
  return buffer;
}

void StoreResult(const SecretBuffer& buffer, std::string& plainHex, std::string& cipherHex, CipherDirection direction) {
  std::string& target = direction == CipherDirection::Encrypt ? cipherHex : plainHex;
  // Wiped first because the assignment may release or reuse the old storage, which can hold
  // plaintext.
  SecureWipe(target);
  target = BytesToHex(std::span(buffer.data(), buffer.size()));
}

}  // namespace

int des1024(UiSink* owner, std::string& plainHex, std::string& cipherHex, std::string_view ivHex,
            std::string_view keyHex, int keyId, CipherDirection direction) {
  // KeyId 3 lies inside the range but names no cipher, so it needs its own test.
  if (keyId < 1 || keyId > 7 || keyId == 3) return 0;
  SecretBuffer buffer = SourceBytes(plainHex, cipherHex, direction);
  if (buffer.empty()) return ReportFailure(owner, kMsgAlloc, "des1024()", {Arg(kTestVectorBytes), Arg(long(ENOMEM))});

  Wiped<std::array<uint8_t, 24>> key;
  // Only the bytes this KeyId uses are filled; the rest keep the zeros the array starts with.
  // KeyId 4 fills 16 of the 24.
  HexToBytes(keyHex, std::span(key->data(), KeyIdKeyLength(keyId)));
  DesKeySchedule k1, k2, k3;
  // All three schedules are set whatever the KeyId, and the cascade chosen below decides which
  // take part: k1 alone, k1 and k2, or all three.
  Des3SetKey3(key->data(), k1, k2, k3);
  const bool decrypt = direction == CipherDirection::Decrypt;
  // Starts as single DES for KeyId 1 and 2, and is replaced below for the Triple DES ones.
  DesCascade cascade = decrypt ? DesDecryptCascade(k1) : DesEncryptCascade(k1);
  if (keyId == 4 || keyId == 5) cascade = decrypt ? Des3EdeDecryptCascade(k1, k2) : Des3EdeEncryptCascade(k1, k2);
  if (keyId == 6 || keyId == 7) {
    cascade = decrypt ? Des3EeeDecryptCascade(k1, k2, k3) : Des3EeeEncryptCascade(k1, k2, k3);
  }

  const size_t blocks = kTestVectorBytes / 8;
  uint8_t chain[8];
  HexToBytes(ivHex, chain);
  if (!IsCbcKeyId(keyId)) {
    // ECB needs no separate decrypt call, as the direction is already part of the cascade. All
    // passes work in place, with the buffer as both source and target.
    DesEcbBlocks(cascade, buffer.data(), buffer.data(), blocks);
  } else if (decrypt) {
    DesCbcDecryptBlocks(cascade, chain, buffer.data(), buffer.data(), blocks);
  } else {
    DesCbcEncryptBlocks(cascade, chain, buffer.data(), buffer.data(), blocks);
  }
  StoreResult(buffer, plainHex, cipherHex, direction);
  LastErrorCode = 0;
  return 1;
}

int bf1024(UiSink* owner, std::string& plainHex, std::string& cipherHex, std::string_view ivHex,
           std::string_view keyHex, int keyId, CipherDirection direction) {
  if (keyId != 8 && keyId != 9) return 0;
  SecretBuffer buffer = SourceBytes(plainHex, cipherHex, direction);
  if (buffer.empty()) return ShowFailure(owner, kMsgAlloc, "bf1024()", {Arg(kTestVectorBytes), Arg(long(ENOMEM))});

  Wiped<std::array<uint8_t, kBlowfishKeyLength>> key;
  HexToBytes(keyHex, key.get());
  BlowfishSchedule schedule;
  // The full 56 bytes are always used, so a short key text acts as a key ending in zero bytes, not
  // as a shorter Blowfish key.
  BfSetKey(key->data(), key->size(), schedule);

  const size_t blocks = kTestVectorBytes / 8;
  const bool decrypt = direction == CipherDirection::Decrypt;
  uint8_t chain[8];
  HexToBytes(ivHex, chain);
  // Blowfish has one schedule for both directions, so the direction is chosen by function here,
  // for ECB too.
  if (keyId == 8 && decrypt) {
    BfEcbDecryptBlocks(schedule, buffer.data(), buffer.data(), blocks);
  } else if (keyId == 8) {
    BfEcbEncryptBlocks(schedule, buffer.data(), buffer.data(), blocks);
  } else if (decrypt) {
    BfCbcDecryptBlocks(schedule, chain, buffer.data(), buffer.data(), blocks);
  } else {
    BfCbcEncryptBlocks(schedule, chain, buffer.data(), buffer.data(), blocks);
  }
  StoreResult(buffer, plainHex, cipherHex, direction);
  LastErrorCode = 0;
  return 1;
}

}  // namespace tessaro
