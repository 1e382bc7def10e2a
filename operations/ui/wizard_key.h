#pragma once
// The key pieces step 3 of the encryption and decryption wizards share: the stored default of a key
// slot, "&Hex" and "&Default" into a key field, and "Confirmation Required" for a key just entered.

#include <functional>
#include <optional>
#include <string_view>

#include "platform/secure_wipe.h"

class QWidget;

namespace tessaro {
struct Settings;
}

namespace tessaro::ui {

class KeyTextField;

// The hexadecimal key entry for slot `keyId` starting from `currentKeyHex`; nothing on Cancel.
using HexKeyEntry = std::function<std::optional<SecretBuffer>(QWidget* parent, int keyId, std::string_view currentKeyHex)>;

// The stored default of slot `keyId` (for slot 3, the vector: "BF   IV" when `blowfishVector`), as
// hexadecimal text; empty when there is none.
SecretBuffer StoredDefaultKey(const Settings& settings, int keyId, bool blowfishVector = false);

// "&Hex": the key of `field` (slot `keyId`, `length` bytes) through `entry`; true when one was entered.
bool EnterHexKey(QWidget* parent, const HexKeyEntry& entry, KeyTextField& field, int keyId, uint32_t length);

// "Confirmation Required" for `keyHex` of slot `keyId`; true when the key was entered again alike.
bool ConfirmWizardKey(QWidget* parent, std::string_view keyHex, int keyId, bool loggedIn, const Settings& settings,
                      const HexKeyEntry& entry);

}  // namespace tessaro::ui
