/*
 * Keeps all lines end to end in one byte array, with the start offset of each: "ab" and "cde" give
 * starts 0 and 2 over five bytes.
 */
#include "widgets/progress_lines.h"

namespace tessaro::ui {

void ProgressLineStore::Append(std::string_view line) {
  starts_.push_back(text_.size());
  text_.insert(text_.end(), line.begin(), line.end());
}

void ProgressLineStore::ReplaceLast(std::string_view line) {
  if (starts_.empty()) {
    Append(line);
    return;
  }
  // Cuts the old last line off but keeps its start, which the new text reuses.
  text_.resize(starts_.back());
  text_.insert(text_.end(), line.begin(), line.end());
}

void ProgressLineStore::Clear() {
  text_.clear();
  starts_.clear();
}

// The view points into text_, so it holds only until the store next changes.
std::string_view ProgressLineStore::operator[](size_t i) const {
  const size_t begin = starts_[i];
  const size_t end = i + 1 < starts_.size() ? starts_[i + 1] : text_.size();
  return {text_.data() + begin, end - begin};
}

size_t ProgressLineStore::MemoryBytes() const {
  return text_.capacity() + starts_.capacity() * sizeof(uint64_t);
}

}  // namespace tessaro::ui
