// des() and bf(): the key and IV from their hexadecimal text, the cipher for the variant, mode and
// direction, and the shared stream loop. Key bytes and schedules are wiped when the pass ends.

#include "crypto/file_cipher.h"

#include <array>
#include <span>

#include "crypto/blowfish_bulk.h"
#include "crypto/des_bulk.h"
#include "crypto/file_pass.h"
#include "platform/hex.h"
#include "platform/secure_wipe.h"

namespace tessaro {

size_t DesKeyLength(DesVariant variant, DesOrder order) {
  switch (variant) {
    case DesVariant::Des:
    case DesVariant::LegacyDes1: return 8;
    case DesVariant::TripleDes: return order == DesOrder::Eee ? 24 : 16;
    case DesVariant::LegacyDes2: return 16;
    case DesVariant::LegacyDes3: return 24;
  }
  return 8;
}

namespace {

// The prepared key, the chaining value (zero without an IV text) and how buffers are processed.
struct DesPassState {
  DesBulkKey key;
  bool cbc;
  bool decrypt;
  uint8_t chain[8];
};

void ProcessDes(void* opaque, uint8_t* data, size_t blocks) {
  auto& s = *static_cast<DesPassState*>(opaque);
  if (!s.cbc) {
    DesEcbBlocks(s.key, data, data, blocks);
  } else if (s.decrypt) {
    DesCbcDecryptBlocks(s.key, s.chain, data, data, blocks);
  } else {
    DesCbcEncryptBlocks(s.key, s.chain, data, data, blocks);
  }
}

struct BfPassState {
  BlowfishBulkKey key;
  bool cbc;
  bool decrypt;
  uint8_t chain[8];
};

void ProcessBf(void* opaque, uint8_t* data, size_t blocks) {
  auto& s = *static_cast<BfPassState*>(opaque);
  if (!s.cbc) {
    if (s.decrypt) {
      BfEcbDecryptBlocks(s.key, data, data, blocks);
    } else {
      BfEcbEncryptBlocks(s.key, data, data, blocks);
    }
  } else if (s.decrypt) {
    BfCbcDecryptBlocks(s.key, s.chain, data, data, blocks);
  } else {
    BfCbcEncryptBlocks(s.key, s.chain, data, data, blocks);
  }
}

DesCascade CascadeFor(DesVariant variant, DesOrder order, bool decrypt, const DesKeySchedule& k1,
                      const DesKeySchedule& k2, const DesKeySchedule& k3) {
  switch (variant) {
    case DesVariant::TripleDes:
      if (order == DesOrder::Eee)
        return decrypt ? Des3EeeDecryptCascade(k1, k2, k3) : Des3EeeEncryptCascade(k1, k2, k3);
      return decrypt ? Des3EdeDecryptCascade(k1, k2) : Des3EdeEncryptCascade(k1, k2);
    case DesVariant::LegacyDes2:
      // The old format enciphered with K1, then K2.
      return decrypt ? Des2LegacyDecryptCascade(k1, k2) : DesCascade{{&k1, &k2}, {false, false}, 2};
    case DesVariant::LegacyDes3: return decrypt ? Des3EeeDecryptCascade(k1, k2, k3) : Des3EeeEncryptCascade(k1, k2, k3);
    case DesVariant::Des:
    case DesVariant::LegacyDes1: break;
  }
  return decrypt ? DesDecryptCascade(k1) : DesEncryptCascade(k1);
}

bool IsLegacy(DesVariant variant) {
  return variant == DesVariant::LegacyDes1 || variant == DesVariant::LegacyDes2 || variant == DesVariant::LegacyDes3;
}

}  // namespace

int des(UiSink* owner, const std::string& inputPath, const std::string& outputPath, std::string_view keyHex,
        std::string_view ivHex, DesVariant variant, CipherMode mode, DesOrder order, CipherDirection direction,
        FilePassResult& result, const FilePassOptions& options) {
  const bool decrypt = direction == CipherDirection::Decrypt;
  Wiped<std::array<uint8_t, 24>> key;
  HexToBytes(keyHex, std::span(key->data(), DesKeyLength(variant, order)));
  DesKeySchedule k1, k2, k3;
  Des3SetKey3(key->data(), k1, k2, k3);

  DesPassState state;
  DesPrepareBulkKey(CascadeFor(variant, order, decrypt, k1, k2, k3), state.key);
  state.cbc = mode == CipherMode::Cbc && !IsLegacy(variant);
  state.decrypt = decrypt;
  HexToBytes(ivHex, state.chain);

  const file_pass::Setup setup{owner, "des()", true, inputPath, outputPath, direction, options};
  return file_pass::Run(setup, {&state, ProcessDes}, result);
}

int bf(UiSink* owner, const std::string& inputPath, const std::string& outputPath, std::string_view keyHex,
       std::string_view ivHex, CipherMode mode, CipherDirection direction, FilePassResult& result,
       const FilePassOptions& options) {
  Wiped<std::array<uint8_t, kBlowfishKeyLength>> key;
  HexToBytes(keyHex, key.get());
  BlowfishSchedule schedule;
  BfSetKey(key->data(), key->size(), schedule);

  BfPassState state;
  BfPrepareBulkKey(schedule, state.key);
  state.cbc = mode == CipherMode::Cbc;
  state.decrypt = direction == CipherDirection::Decrypt;
  HexToBytes(ivHex, state.chain);

  const file_pass::Setup setup{owner, "bf()", false, inputPath, outputPath, direction, options};
  return file_pass::Run(setup, {&state, ProcessBf}, result);
}

}  // namespace tessaro
