#include "platform/random_bytes.h"

#include <sys/random.h>

#include <cerrno>

#include "platform/secure_wipe.h"

namespace tessaro {
namespace {

// Fills `out` from the kernel's generator (blocking only until it is first seeded at boot).
bool KernelRandom(std::span<uint8_t> out) {
  size_t done = 0;
  while (done < out.size()) {
    const ssize_t n = ::getrandom(out.data() + done, out.size() - done, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool FillRandomBytes(std::span<uint8_t> out) {
  // Values of 255 are drawn again rather than folded, so that 0 to 254 stay equally likely.
  uint8_t pool[64];
  size_t filled = 0;
  while (filled < out.size()) {
    if (!KernelRandom(pool)) {
      SecureWipe(out.data(), out.size());
      SecureWipe(pool, sizeof pool);
      return false;
    }
    for (uint8_t b : pool) {
      if (b == 255) continue;
      out[filled++] = b;
      if (filled == out.size()) break;
    }
  }
  SecureWipe(pool, sizeof pool);
  return true;
}

}  // namespace tessaro
