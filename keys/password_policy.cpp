/*
 * Measures passwords in characters instead of bytes and checks them against the login rules.
 * CharacterLength is the single place that decides where a character ends; cutting, counting and
 * the check for other characters all step through the text with it, so they agree even on
 * malformed UTF-8.
 */
#include "keys/password_policy.h"

#include "platform/errors.h"
#include "platform/report.h"
#include "resources/message_ids.h"

namespace tessaro {
namespace {

// Continuation bytes have the top bits 10, that is 0x80 to 0xBF.
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length in bytes of the character that starts at `pos`: its UTF-8 sequence when that is complete,
// else 1.
size_t CharacterLength(std::string_view text, size_t pos) {
  // Bytes that cannot start a sequence keep length 1: 0x80 to 0xC1 here, and 0xF5 and above
  // through the 0xE0 branch.
  const auto lead = static_cast<unsigned char>(text[pos]);
  size_t length = 1;
  if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
  } else if (lead >= 0xE0) {
    length = lead <= 0xEF ? 3 : 1;
  } else if (lead >= 0xC2) {
    length = 2;
  }
  // A sequence cut off by the end of the text counts byte by byte: a final E2 82 makes two
  // characters. The result is at least 1, which is what ends the loops of the callers.
  if (pos + length > text.size()) return 1;
  for (size_t i = 1; i < length; ++i) {
    if (!IsContinuation(static_cast<unsigned char>(text[pos + i]))) return 1;
  }
  return length;
}

bool IsAsciiLetter(std::string_view character) {
  if (character.size() != 1) return false;
  const char c = character[0];
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

std::string_view LoginPasswordText(std::string_view typed) {
  size_t pos = 0;
  // The cut falls between characters, so 32 two-byte characters keep all 64 bytes.
  for (size_t n = 0; n < kLoginPasswordMaxChars && pos < typed.size(); ++n) pos += CharacterLength(typed, pos);
  return typed.substr(0, pos);
}

size_t CountCharacters(std::string_view text) {
  size_t count = 0;
  for (size_t pos = 0; pos < text.size(); pos += CharacterLength(text, pos)) ++count;
  return count;
}

// The minimum length is taken from a default-constructed PasswordPolicy, so it follows the
// built-in value when that changes.
PasswordPolicy FirstRunPasswordPolicy() {
  const PasswordPolicy builtIn;
  PasswordPolicy rules;
  rules.needsMinLen = 1;
  rules.minKeyLen = builtIn.minKeyLen;
  rules.needsSpecialChars = 0;
  return rules;
}

int CheckPasswordPolicy(UiSink* owner, std::string_view password, const PasswordPolicy& rules,
                        std::string_view operation) {
  const std::string_view text = LoginPasswordText(password);
  // Length is tested first, so a password that breaks both rules gets the length message only.
  if (rules.needsMinLen && CountCharacters(text) < rules.minKeyLen) {
    return ShowFailure(owner, kMsgKeyLength, operation,
                       {Arg(rules.minKeyLen), Arg(static_cast<unsigned>(kLoginPasswordMaxChars))});
  }
  if (rules.needsSpecialChars) {
    size_t nonAlphabetic = 0;
    for (size_t pos = 0; pos < text.size();) {
      const size_t length = CharacterLength(text, pos);
      // Digits, punctuation and accented letters all count: "Größe1" has three such characters, ö,
      // ß and 1.
      if (!IsAsciiLetter(text.substr(pos, length))) ++nonAlphabetic;
      pos += length;
    }
    if (nonAlphabetic < rules.minSpecialChars) {
      return ShowFailure(owner, kMsgNonAlphabetic, operation, {Arg(rules.minSpecialChars)});
    }
  }
  LastErrorCode = 0;
  return 1;
}

}  // namespace tessaro
