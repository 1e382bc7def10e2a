#pragma once
// Secrets in memory (key bytes, key schedules, a running login password, plain keys as text): wiping
// that the optimiser may not drop, and owners that wipe on every path. Nothing held here is ever
// logged or shown; callers take a view only for as long as they need it.

#include <string.h>

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>

namespace tessaro {

// Overwrites `size` bytes at `data` with zeros; the stores survive optimisation.
#ifdef _WIN32
inline void SecureWipe(void* data, std::size_t size) {
  for (auto* p = static_cast<volatile unsigned char*>(data); size > 0; --size) *p++ = 0;
}
#else
// An empty buffer may have no address at all.
inline void SecureWipe(void* data, std::size_t size) {
  if (size != 0) explicit_bzero(data, size);
}
#endif

inline void SecureWipe(std::string& text) {
  SecureWipe(text.data(), text.size());
  text.clear();
}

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

// The one heap buffer for secret bytes: one block, zero-filled when made by size, overwritten with
// zeros before it is freed. Allocation never throws: a buffer that could not be had is empty, so
// large work buffers can fall back to a smaller size.
class SecretBuffer {
 public:
  SecretBuffer() = default;
  explicit SecretBuffer(std::size_t size) { Allocate(size); }
  explicit SecretBuffer(std::string_view text) {
    if (Allocate(text.size()) && !text.empty()) memcpy(data_, text.data(), text.size());
  }
  SecretBuffer(const SecretBuffer& other) : SecretBuffer(other.view()) {}
  SecretBuffer& operator=(const SecretBuffer& other) {
    if (this != &other) *this = SecretBuffer(other);
    return *this;
  }
  SecretBuffer(SecretBuffer&& other) noexcept : data_(other.data_), size_(other.size_) {
    other.data_ = nullptr;
    other.size_ = 0;
  }
  SecretBuffer& operator=(SecretBuffer&& other) noexcept {
    if (this != &other) {
      Clear();
      data_ = other.data_;
      size_ = other.size_;
      other.data_ = nullptr;
      other.size_ = 0;
    }
    return *this;
  }
  ~SecretBuffer() { Clear(); }

  uint8_t* data() { return data_; }
  const uint8_t* data() const { return data_; }
  std::string_view view() const { return std::string_view(reinterpret_cast<const char*>(data_), size_); }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  bool operator==(const SecretBuffer& other) const { return view() == other.view(); }

  void Clear() {
    if (data_ != nullptr) {
      SecureWipe(data_, size_);
      delete[] data_;
    }
    data_ = nullptr;
    size_ = 0;
  }

 private:
  bool Allocate(std::size_t size) {
    if (size == 0) return true;
    data_ = new (std::nothrow) uint8_t[size]();
    size_ = data_ ? size : 0;
    return data_ != nullptr;
  }

  uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace tessaro
