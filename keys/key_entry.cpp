/*
 * Typed text and the bytes already in a field's buffer are combined into one key here. Load and
 * Clear set the bytes that lie under a text, ReadKey lays the text over them and returns the
 * mixture as hexadecimal, and CheckKeys does this for both fields and compares the results.
 * ReadKey changes the buffer, so what one read leaves there can shape the next.
 */
#include "keys/key_entry.h"

#include <algorithm>
#include <string>

#include "keys/key_protection.h"
#include "platform/ansi_text.h"
#include "platform/hex.h"
#include "platform/ui_sink.h"
#include "resources/messages.h"

namespace tessaro {
SecretBuffer BytesToFieldText(std::span<const uint8_t> bytes) {
  std::string text;
  // Reserving the full size keeps the string from growing in the loop, which would free a block of
  // key text without wiping it.
  text.reserve(3 * bytes.size());  // the longest Windows-1252 character in UTF-8
  for (uint8_t byte : bytes) {
    if (byte == 0) break;
    // One byte at a time: a single byte above 0x7F is never UTF-8, so each is read as Windows-1252.
    std::string character = AnsiNameToUtf8(std::string_view(reinterpret_cast<const char*>(&byte), 1));
    text += character;
    SecureWipe(character.data(), character.size());
  }
  return TakeSecretText(std::move(text));
}

void KeyEntryBuffer::Clear() { bytes_->fill(0); }

void KeyEntryBuffer::Load(std::string_view keyHex) {
  const size_t count = std::min(keyHex.size() / 2, kKeyEntryBufferSize);
  HexToBytes(keyHex.substr(0, 2 * count), std::span(bytes_->data(), count));
}

SecretBuffer KeyEntryBuffer::FieldText() const { return BytesToFieldText(bytes_.get()); }

SecretBuffer KeyEntryBuffer::ReadKey(std::string_view fieldText, uint32_t keyLength) {
  // The cap of 56 leaves room for the zero byte at index `count` in the 57-byte buffer.
  const uint32_t length = std::min<uint32_t>(keyLength, kKeyEntryBufferSize - 1);
  const SecretBuffer ansi = TakeSecretText(TextToAnsiBytes(fieldText));
  const size_t count = std::min<size_t>(ansi.size(), length);
  std::copy_n(ansi.view().begin(), count, bytes_->begin());
  // With 1122334455667788 loaded and "abc" typed, an 8-byte key becomes 6162630055667788. A text
  // of full length puts this zero just behind the key.
  bytes_.get()[count] = 0;
  return BytesToSecretHex(std::span(bytes_->data(), length));
}

int CheckKeys(UiSink* owner, std::string_view keyField, KeyEntryBuffer& key, std::string_view confirmField,
              KeyEntryBuffer& confirm, uint32_t keyLength, bool confirmPassword, SecretBuffer* keyHex) {
  SecretBuffer first = key.ReadKey(keyField, keyLength);
  // The comparison covers all `keyLength` bytes, including those behind a short text. With the
  // confirmation off, its buffer is not touched.
  if (confirmPassword && confirm.ReadKey(confirmField, keyLength) != first) {
    if (owner) owner->ShowInfo("CheckKeys()", MessageText(kMsgKeysDoNotMatch));
    return 0;
  }
  *keyHex = std::move(first);
  return 1;
}

}  // namespace tessaro
