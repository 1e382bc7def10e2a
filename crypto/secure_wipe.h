#pragma once
// Wiping of key material that the optimiser may not drop, and a holder that wipes on every path.

#include <string.h>

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>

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

// Wipes the characters of a string that held key material (the string itself is left empty).
inline void SecureWipe(std::string& text) {
  SecureWipe(text.data(), text.size());
  text.clear();
}

// A heap buffer for plaintext or key material, wiped before it is freed. When the allocation fails
// the buffer is empty (size() 0), so callers can fall back to a smaller one.
class WipedBuffer {
 public:
  WipedBuffer() = default;
  explicit WipedBuffer(std::size_t size) : data_(new (std::nothrow) uint8_t[size]), size_(data_ ? size : 0) {}
  WipedBuffer(const WipedBuffer&) = delete;
  WipedBuffer& operator=(const WipedBuffer&) = delete;
  WipedBuffer(WipedBuffer&& other) noexcept : data_(other.data_), size_(other.size_) {
    other.data_ = nullptr;
    other.size_ = 0;
  }
  WipedBuffer& operator=(WipedBuffer&& other) noexcept {
    if (this != &other) {
      Release();
      data_ = other.data_;
      size_ = other.size_;
      other.data_ = nullptr;
      other.size_ = 0;
    }
    return *this;
  }
  ~WipedBuffer() { Release(); }

  uint8_t* data() { return data_; }
  const uint8_t* data() const { return data_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

 private:
  void Release() {
    if (data_ != nullptr) {
      SecureWipe(data_, size_);
      delete[] data_;
    }
    data_ = nullptr;
    size_ = 0;
  }

  uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace tessaro
