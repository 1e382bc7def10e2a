#pragma once
// The news text of the update server: plain text shown as it is, cut after a fixed length.

#include <cstddef>
#include <string>

namespace tessaro {

class UiSink;

// The longest news text shown; the rest of a longer file is not read.
inline constexpr size_t kNewsMaxBytes = 8191;

// Reads the first kNewsMaxBytes bytes of the news file `fileName` into `news` and returns 1. A file
// that cannot be opened or read is reported ("GetNewsFromFile()"), leaves `news` empty and returns 0.
int GetNewsFromFile(UiSink* owner, const std::string& fileName, std::string& news);

}  // namespace tessaro
