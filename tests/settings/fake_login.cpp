/*
 * Implements the login hooks with arithmetic on hex digits in place of cryptography. A password
 * and a key id are reduced to a shift, protecting a key moves its digits up by that shift, and
 * unprotecting moves them back. The verifier is computed separately from the password and decides
 * whether a typed password is accepted.
 */
#include "tests/settings/fake_login.h"

#include <chrono>
#include <thread>

namespace tessaro::test {
namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

// Returns -1 for anything but a hex digit, which Rotate uses to reject the whole text.
int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The result is between 1 and 15 and never 0, so a protected key always differs from the plain
// one. Password "A" with key id 2 gives 67 % 15 + 1 = 8.
int Shift(std::string_view password, int keyId) {
  int sum = keyId;
  for (char c : password) sum += static_cast<unsigned char>(c);
  return sum % 15 + 1;
}

std::optional<std::string> Rotate(std::string_view hex, int by) {
  std::string out;
  for (char c : hex) {
    const int d = DigitValue(c);
    if (d < 0) return std::nullopt;
    // Adding 16 keeps the left side of % from going negative for shifts down to -15. With a shift
    // of 8, A (10) becomes 18 % 16 = 2, and back again 2 - 8 + 16 = 10. Output is in capitals
    // whatever the input was.
    out += kDigits[(d + by + 16) % 16];
  }
  return out;
}

}  // namespace

// Gives 32 digits for any password by repeating it over 16 bytes and mixing in position and
// length. The empty password has its own branch, which also avoids the division by a zero size.
std::string FakeVerifier(std::string_view password) {
  std::string out;
  for (size_t i = 0; i < 16; ++i) {
    const unsigned b =
        password.empty()
            ? 0xA5u
            : (static_cast<unsigned char>(password[i % password.size()]) ^ (i * 7) ^ password.size()) & 0xFF;
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

std::string FakeProtect(std::string_view password, std::string_view plainHex, int keyId) {
  return Rotate(plainHex, Shift(password, keyId)).value_or("");
}

std::array<SecretBuffer, kStoredKeyCount> FakeBuiltInKeys() {
  std::array<SecretBuffer, kStoredKeyCount> keys;
  for (size_t i = 0; i < kStoredKeyCount; ++i) {
    std::string hex;
    // Two digits per key byte. Starting at digit i is what makes the slots differ.
    for (uint32_t j = 0; j < kStoredKeys[i].keyLength * 2; ++j) hex += kDigits[(i + j) % 16];
    keys[i] = SecretBuffer(hex);
  }
  return keys;
}

// The first two hooks capture `this`, so the FakeLogin must outlive the hooks made from it. The
// call counters are atomic because several threads may enter them.
LoginHooks FakeLogin::Hooks() {
  LoginHooks hooks;
  hooks.chooseLoginPassword = [this](UiSink*) -> std::optional<SecretBuffer> {
    ++chooseCalls;
    if (chooseDelayMs) std::this_thread::sleep_for(std::chrono::milliseconds(chooseDelayMs));
    if (!chosen) return std::nullopt;
    return SecretBuffer(*chosen);
  };
  hooks.enterLoginPassword = [this](UiSink*, const StoredLogin& stored) -> std::optional<SecretBuffer> {
    ++enterCalls;
    // The real dialog keeps asking after a wrong password; the user then cancels.
    if (!typed || FakeVerifier(*typed) != stored.verifier) return std::nullopt;
    return SecretBuffer(*typed);
  };
  hooks.makeLogin = [](const SecretBuffer& pw) -> std::optional<NewLogin> {
    return NewLogin{{FakeVerifier(pw.view()), "00", 1, 8}, pw};
  };
  hooks.protectKey = [](const SecretBuffer& pw, const SecretBuffer& plain, int keyId) -> std::optional<std::string> {
    return Rotate(plain.view(), Shift(pw.view(), keyId));
  };
  hooks.unprotectKey = [](const SecretBuffer& pw, std::string_view stored, int keyId) -> std::optional<SecretBuffer> {
    // The negated shift undoes protectKey for the same password and id. Another password usually
    // yields a different key, not an error; nothing is returned only when the stored text is not
    // hex.
    auto plain = Rotate(stored, -Shift(pw.view(), keyId));
    if (!plain) return std::nullopt;
    return SecretBuffer(*plain);
  };
  hooks.builtInKeys = FakeBuiltInKeys();
  return hooks;
}

}  // namespace tessaro::test
