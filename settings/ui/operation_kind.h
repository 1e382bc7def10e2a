#pragma once
// Which wizard's settings a page edits: its registry section and the wizard's number.

#include <string_view>

namespace tessaro::ui {

enum class OperationKind { Encryption, Decryption, Wipe };

std::string_view SectionOf(OperationKind kind);
// kEncryptionWizard, kDecryptionWizard or kWipeWizard.
int WizardOf(OperationKind kind);

}  // namespace tessaro::ui
