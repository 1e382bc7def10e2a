#pragma once
// A secret held in memory (a running login password, a plain key as hexadecimal text): its bytes sit
// in one heap block that is overwritten with zeros before it is freed, on every path. It is never
// logged or shown; callers take view() only for as long as they need it.

#include <string.h>

#include <string_view>
#include <vector>

namespace tessaro {

class SecretText {
 public:
  SecretText() = default;
  explicit SecretText(std::string_view text) : bytes_(text.begin(), text.end()) {}
  SecretText(const SecretText& other) : bytes_(other.bytes_) {}
  SecretText& operator=(const SecretText& other) {
    if (this != &other) {
      Clear();
      bytes_ = other.bytes_;
    }
    return *this;
  }
  SecretText(SecretText&& other) noexcept : bytes_(std::move(other.bytes_)) { other.bytes_.clear(); }
  SecretText& operator=(SecretText&& other) noexcept {
    if (this != &other) {
      Clear();
      bytes_ = std::move(other.bytes_);
      other.bytes_.clear();
    }
    return *this;
  }
  ~SecretText() { Clear(); }

  std::string_view view() const { return std::string_view(bytes_.data(), bytes_.size()); }
  size_t size() const { return bytes_.size(); }
  bool empty() const { return bytes_.empty(); }
  bool operator==(const SecretText& other) const { return view() == other.view(); }

  // Wipes and frees the bytes. The vector never grows after construction, so no copy is left behind.
  void Clear() {
    if (!bytes_.empty()) explicit_bzero(bytes_.data(), bytes_.size());
    std::vector<char>().swap(bytes_);
  }

 private:
  std::vector<char> bytes_;
};

}  // namespace tessaro
