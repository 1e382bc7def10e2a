#pragma once
// What the running job shares with its page: which wizard is open and how many bytes it has handled.
// The worker writes, the page's timers read; the values serve the display only.

#include <atomic>
#include <cstdint>

namespace tessaro {

// The open wizard: 0 encryption, 1 decryption, 2 wipe, 4 the mail dialog; -1 none.
enum WizardKind : int {
  kNoWizard = -1,
  kEncryptionWizard = 0,
  kDecryptionWizard = 1,
  kWipeWizard = 2,
  kMailDialog = 4
};
extern std::atomic<int> ActiveWizard;

// Input bytes handled by the running job.
extern std::atomic<uint64_t> ProcessedByteCount;

}  // namespace tessaro
