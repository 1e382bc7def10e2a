#pragma once
// A stand-in for the login code in the settings model's tests: the running login password and the
// protection key are the typed text itself, and the verifier and the key protection are simple
// reversible functions of it, so that a wrong password gives other keys, as the real protection does.

#include <atomic>
#include <optional>
#include <string>

#include "settings/login_hooks.h"

namespace tessaro::test {

struct FakeLogin {
  // What the user chooses at the first run and types at later starts; nothing: cancels.
  std::optional<std::string> chosen = std::string("first choice");
  std::optional<std::string> typed;
  // Milliseconds the first-run dialog stays open: widens the window for two instances at once.
  int chooseDelayMs = 0;

  std::atomic<int> chooseCalls{0};
  std::atomic<int> enterCalls{0};

  LoginHooks Hooks();
};

// The fake verifier of a password, as the set-up stores it in "Login Key".
std::string FakeVerifier(std::string_view password);
// The fake stored form of a plain key under a password.
std::string FakeProtect(std::string_view password, std::string_view plainHex, int keyId);
// Built-in default keys of the right lengths, different per slot.
std::array<SecretBuffer, kStoredKeyCount> FakeBuiltInKeys();

}  // namespace tessaro::test
