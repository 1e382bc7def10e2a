/*
 * Translates an operation kind into its settings section and its wizard number; both switches name
 * all three kinds, and a value outside the enumeration falls back to encryption in each of them.
 */
#include "settings/ui/operation_kind.h"

#include "platform/job_state.h"
#include "settings/settings_table.h"

namespace tessaro::ui {

std::string_view SectionOf(OperationKind kind) {
  switch (kind) {
    case OperationKind::Encryption: return kEncryptionSection;
    case OperationKind::Decryption: return kDecryptionSection;
    case OperationKind::Wipe: return kWipeSection;
  }
  return kEncryptionSection;
}

int WizardOf(OperationKind kind) {
  switch (kind) {
    case OperationKind::Encryption: return kEncryptionWizard;
    case OperationKind::Decryption: return kDecryptionWizard;
    case OperationKind::Wipe: return kWipeWizard;
  }
  return kEncryptionWizard;
}

}  // namespace tessaro::ui
