// libFuzzer target for the news file. Inputs are at most 4,096 bytes while the news text is cut at
// 8,191, so the first two input bytes give the file's length (little-endian, up to 16,383): the rest
// of the input repeated to that length (zero bytes when the rest is empty).
//
// The text read is the file's first 8,191 bytes exactly, never more, with no failure reported; only
// the input file is left in the scratch folder.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "net/update_news.h"
#include "platform/errors.h"

namespace fz = tessaro::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t length = (data[0] | (static_cast<size_t>(data[1]) << 8)) & 0x3fff;
  const std::string pattern(reinterpret_cast<const char*>(data + 2), size - 2);
  std::string file(length, '\0');
  if (!pattern.empty())
    for (size_t i = 0; i < length; ++i) file[i] = pattern[i % pattern.size()];

  const std::string& base = fz::ScratchFolder("update-news-fuzz");
  const std::string input = base + "/news.txt";
  fz::WriteBytes(input, file);

  std::string news = "stale";
  FUZZ_CHECK(tessaro::GetNewsFromFile(nullptr, input, news) == 1);
  FUZZ_CHECK(tessaro::LastErrorCode == 0);
  FUZZ_CHECK(news.size() <= tessaro::kNewsMaxBytes);
  FUZZ_CHECK(news == file.substr(0, std::min(file.size(), tessaro::kNewsMaxBytes)));
  FUZZ_CHECK(fz::FolderContents(base) == std::set<std::string>{"news.txt"});
  fz::RemoveAllIn(base);
  return 0;
}
