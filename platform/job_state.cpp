/*
 * Starts the shared display values at no wizard and zero bytes.
 */
#include "platform/job_state.h"

namespace tessaro {

std::atomic<int> ActiveWizard{kNoWizard};
std::atomic<uint64_t> ProcessedByteCount{0};

}  // namespace tessaro
