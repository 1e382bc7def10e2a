#pragma once
// Contents for test files: incompressible bytes and compressible text, the same on every run.

#include <cstddef>
#include <random>
#include <string>

namespace tessaro::test {

// `n` bytes from a generator seeded with `seed`.
inline std::string RandomBytes(size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (auto& c : s) c = static_cast<char>(gen());
  return s;
}

// `n` bytes of text that repeats itself.
inline std::string TextBytes(size_t n) {
  static const std::string words = "the quick brown fox jumps over the lazy dog; ";
  std::string s;
  while (s.size() < n) s += words;
  s.resize(n);
  return s;
}

}  // namespace tessaro::test
