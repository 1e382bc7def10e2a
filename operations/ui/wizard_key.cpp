/*
 * Moves keys between the stored defaults, a key field and the dialogs that enter or confirm them.
 * Keys travel as hexadecimal text, held in SecretBuffer where this code keeps its own copy.
 */
#include "operations/ui/wizard_key.h"

#include <string>

#include "keys/key_ids.h"
#include "operations/ui/confirm_key_dialog.h"
#include "operations/ui/key_text_field.h"
#include "settings/settings_record.h"

namespace tessaro::ui {

SecretBuffer StoredDefaultKey(const Settings& settings, int keyId, bool blowfishVector) {
  const size_t index = StoredKeyIndex(keyId, blowfishVector);
  // An index outside the stored keys gives an empty buffer, never a read past the array.
  return index < kStoredKeyCount ? settings.defaultKeys[index] : SecretBuffer();
}

bool EnterHexKey(QWidget* parent, const HexKeyEntry& entry, KeyTextField& field, int keyId, uint32_t length) {
  if (!entry) return false;
  const SecretBuffer current = field.KeyHex(length);
  std::optional<SecretBuffer> entered = entry(parent, keyId, current.view());
  if (!entered) return false;
  // Reached only after an accepted entry, so Cancel leaves the field as it was.
  field.SetChosenHex(entered->view(), length);
  return true;
}

bool ConfirmWizardKey(QWidget* parent, std::string_view keyHex, int keyId, bool loggedIn, const Settings& settings,
                      const HexKeyEntry& entry) {
  SecretBuffer working(keyHex);
  KeyConfirmation confirmation;
  confirmation.keyId = keyId;
  confirmation.loggedIn = loggedIn;
  const Settings* stored = &settings;
  confirmation.defaultKeyHex = [stored](int slot) { return StoredDefaultKey(*stored, slot); };
  if (entry) {
    confirmation.hexEntry = [entry](QWidget* dialog, int slot) {
      // Starts from zeros, not from the key being confirmed. Two digits stand for each byte: a
      // length of 8 gives 16 zeros.
      return entry(dialog, slot, std::string(KeyLengthOf(slot) * 2, '0'));
    };
  }
  return RunConfirmKeyDialog(parent, working, confirmation) == 1;
}

}  // namespace tessaro::ui
