#pragma once
// Contents for test files: incompressible bytes and compressible text, the same on every run.

#include <cstddef>
#include <random>
#include <string>
#include <vector>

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

// Text from a vocabulary of 3,000 words of one to four two-letter syllables: its many short repeats
// are where ISA-L's fast search misses most against zlib's level 6.
inline std::string SyllableText(size_t n) {
  const std::string syllables = "kalominerusativozedafeguhijope";
  std::mt19937 gen(3);
  auto syllable = [&] { return syllables.substr(2 * (gen() % 15), 2); };
  std::vector<std::string> vocabulary(3000);
  for (std::string& word : vocabulary) {
    do word += syllable(); while (gen() % 4 != 0 && word.size() < 8);
  }
  std::string text;
  while (text.size() < n) text += vocabulary[gen() % vocabulary.size()] + (gen() % 10 == 0 ? ".\n" : " ");
  text.resize(n);
  return text;
}

}  // namespace tessaro::test
