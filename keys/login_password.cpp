/*
 * Normalises typed passwords into the running form and carries out the decisions behind the two
 * login dialogs. Entering a password opens the stored login and, for the old form, upgrades it
 * before the key is handed out; choosing one compares, checks the rules and only then converts.
 * Output arguments are assigned only on the way to returning 1.
 */
#include "keys/login_password.h"

#include <algorithm>
#include <array>

#include "keys/key_protection.h"
#include "keys/login_verifier.h"
#include "keys/password_policy.h"
#include "keys/stored_key_store.h"
#include "platform/ansi_text.h"
#include "platform/errors.h"
#include "platform/hex.h"
#include "platform/report.h"
#include "platform/secure_wipe.h"
#include "resources/message_ids.h"

namespace tessaro {
namespace {

constexpr size_t kPasswordBytes = kRunningLoginPasswordDigits / 2;

}  // namespace

SecretBuffer MakeRunningLoginPassword(std::string_view typed) {
  const std::string_view text = LoginPasswordText(typed);
  // Counting '?' on both sides tells a typed question mark from a replaced character: "a?" has one
  // in each, while "Ω" has one only after the conversion.
  const SecretBuffer ansi = TakeSecretText(TextToAnsiBytes(text));
  // The conversion writes '?' for a character that Windows-1252 lacks: then the UTF-8 bytes are kept.
  const bool lossless =
      std::count(ansi.view().begin(), ansi.view().end(), '?') == std::count(text.begin(), text.end(), '?');
  const std::string_view bytes = lossless ? ansi.view() : text;
  Wiped<std::array<uint8_t, kPasswordBytes>> padded;
  // The copy is bounded because the UTF-8 fallback can be longer than the buffer: 11 three-byte
  // characters already make 33 bytes.
  std::copy_n(bytes.begin(), std::min(bytes.size(), kPasswordBytes), padded->begin());
  return BytesToSecretHex(padded.get());
}

int AcceptEnteredLoginPassword(UiSink* owner, std::string_view typed, const StoredLogin& stored,
                               SecretBuffer* protectionKey) {
  const SecretBuffer candidate = MakeRunningLoginPassword(typed);
  // On success this holds the key for the store as it is now; an upgrade replaces it, since the
  // re-protected keys no longer open with the old one.
  std::optional<SecretBuffer> key = OpenStoredLogin(candidate, stored);
  if (!key) return ShowFailure(owner, kMsgWrongLoginKey, "OnOK()");
  // A failed upgrade left the store as it was, so the old form's key still opens every stored key.
  if (!stored.IsSalted()) UpgradeStoredLogin(owner, candidate, &*key);
  *protectionKey = std::move(*key);
  // Set after the upgrade, so a login that goes on with the old key also ends with code 0.
  LastErrorCode = 0;
  return 1;
}

int AcceptChosenLoginPassword(UiSink* owner, std::string_view password, std::string_view confirmation,
                              SecretBuffer* runningPassword) {
  // Entries that differ only after character 32 count as equal, as the rest is dropped anyway.
  if (LoginPasswordText(password) != LoginPasswordText(confirmation))
    return ShowFailure(owner, kMsgNotTheSame, "OnOK()");
  if (!CheckPasswordPolicy(owner, password, FirstRunPasswordPolicy(), "OnOK()")) return 0;
  *runningPassword = MakeRunningLoginPassword(password);
  LastErrorCode = 0;
  return 1;
}

}  // namespace tessaro
