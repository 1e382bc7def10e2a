#pragma once
// Wiping of key material that the optimiser may not drop, and a holder that wipes on every path.

#include <string.h>

#include <cstddef>

namespace tessaro {

// Overwrites `size` bytes at `data` with zeros; the stores survive optimisation.
inline void SecureWipe(void* data, std::size_t size) { explicit_bzero(data, size); }

// Owns a value holding secrets (a key schedule, key bytes) and wipes it when it goes out of scope.
// The value must be trivially copyable so that wiping its bytes is meaningful.
template <class T>
class Wiped {
 public:
  Wiped() = default;
  Wiped(const Wiped&) = delete;
  Wiped& operator=(const Wiped&) = delete;
  ~Wiped() { SecureWipe(&value_, sizeof value_); }

  T& get() { return value_; }
  const T& get() const { return value_; }
  T* operator->() { return &value_; }
  const T* operator->() const { return &value_; }

 private:
  T value_{};
};

}  // namespace tessaro
