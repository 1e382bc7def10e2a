#pragma once
// Process-wide result of the last operation and the cooperative abort flag.

#include <atomic>
#include <cstdint>

namespace tessaro {

// 0 for success, otherwise the number of the message text that describes the failure.
extern std::atomic<uint32_t> LastErrorCode;

// Set by a Cancel or Abort button, polled by every long loop and job stage.
extern std::atomic<bool> AbortRequested;

// The code a stage sets when it sees AbortRequested; it has no message text.
inline constexpr uint32_t kAbortedByUser = 2581;

// The system error number of the last failed call (errno), as messages show it.
long SystemErrorNumber();

}  // namespace tessaro
