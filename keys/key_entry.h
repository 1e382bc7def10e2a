#pragma once
// How a key typed on the Keys settings page becomes key bytes, and the check of key against
// confirmation (CheckKeys). Each field has a 57-byte buffer that keeps its bytes between reads: a typed
// text is written over the start of the buffer, so a short text is followed by a zero byte and then by
// whatever the buffer held before (zeros after a clear, or the rest of a key put in by "Defaults" or
// the Hex dialog). Field texts are UTF-8; their characters become bytes through Windows-1252.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/secure_wipe.h"

namespace tessaro {

class UiSink;

inline constexpr size_t kKeyEntryBufferSize = 57;

// What a key field shows of `bytes`: the bytes up to the first zero byte, each one Windows-1252
// character, as UTF-8.
SecretBuffer BytesToFieldText(std::span<const uint8_t> bytes);

// One field's buffer; wiped when destroyed.
class KeyEntryBuffer {
 public:
  // Zeros: when the page opens and whenever algorithm, mode or order change.
  void Clear();
  // "Defaults" and the Hex dialog: the bytes of `keyHex` (hexadecimal) go to the start of the buffer.
  void Load(std::string_view keyHex);
  // What the field shows: the buffer up to its first zero byte, as UTF-8.
  SecretBuffer FieldText() const;
  // The key when it is needed: the field's text goes into the buffer (at most `keyLength` characters
  // and a zero byte) and the key is the first `keyLength` bytes, as uppercase hexadecimal.
  SecretBuffer ReadKey(std::string_view fieldText, uint32_t keyLength);

  const std::array<uint8_t, kKeyEntryBufferSize>& bytes() const { return bytes_.get(); }

 private:
  Wiped<std::array<uint8_t, kKeyEntryBufferSize>> bytes_;
};

// CheckKeys: reads the key from its field and buffer and, when `confirmPassword` ("Confirm Password" of
// "Encryption") is on, the confirmation from the second field and buffer. 1 with `*keyHex` set when
// they agree (always when the confirmation is off); otherwise "Keys do not match" (1814) in an
// information box captioned "CheckKeys()" and 0.
int CheckKeys(UiSink* owner, std::string_view keyField, KeyEntryBuffer& key, std::string_view confirmField,
              KeyEntryBuffer& confirm, uint32_t keyLength, bool confirmPassword, SecretBuffer* keyHex);

}  // namespace tessaro
