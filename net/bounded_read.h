#pragma once
// Reads the start of a downloaded file, never more than a fixed number of bytes, so a file of any
// size costs at most that much memory.

#include <cstddef>
#include <string>
#include <string_view>

namespace tessaro {

class UiSink;

// Reads at most `maxBytes` bytes of `fileName` into `text`. Failures report "CreateFile(read)" (2014)
// or "ReadFile()" (2007, with `reportedSize`) captioned `operation` and return 0; success returns 1.
int ReadFileStart(UiSink* owner, std::string_view operation, const std::string& fileName, size_t maxBytes,
                  unsigned long reportedSize, std::string& text);

}  // namespace tessaro
