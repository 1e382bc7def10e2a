#pragma once
// The lines of a progress list, kept compactly: the UTF-8 bytes of every line in one arena and where
// each line starts, so that a job of hundreds of thousands of lines costs a few bytes per line beyond
// its text (a string object per line would cost several times the text). Not thread-safe: ProgressList
// guards the store it fills from workers.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tessaro::ui {

class ProgressLineStore {
 public:
  void Append(std::string_view line);
  // Replaces the last line; appends when there is none.
  void ReplaceLast(std::string_view line);
  void Clear();

  size_t size() const { return starts_.size(); }
  bool empty() const { return starts_.empty(); }
  std::string_view operator[](size_t i) const;
  std::string_view back() const { return (*this)[size() - 1]; }

  // The bytes the store holds on the heap (its capacity, not only what is used).
  size_t MemoryBytes() const;

 private:
  std::vector<char> text_;
  std::vector<uint64_t> starts_;  // where line i begins in text_; it ends where the next begins
};

}  // namespace tessaro::ui
