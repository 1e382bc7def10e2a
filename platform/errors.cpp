/*
 * Defines the process-wide result code and abort flag, both atomic.
 */
#include "platform/errors.h"

#include <cerrno>

namespace tessaro {

std::atomic<uint32_t> LastErrorCode{0};
std::atomic<bool> AbortRequested{false};

long SystemErrorNumber() { return errno; }

}  // namespace tessaro
