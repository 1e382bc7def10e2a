// libFuzzer target for the update information file. The first input byte chooses the padding (its
// value modulo 3): 0, the rest is the whole file; 1, the rest followed by line feeds up to exactly
// the 2,048-byte limit; 2, up to one byte past it (when the rest is shorter).
//
// The reader accepts a file exactly when it is at most 2,048 bytes and parses. A rejected file leaves
// the record empty. An accepted one starts with "Entries=6", has six lines that are not blank, carries
// its addresses and numbers verbatim within their bounds, and its record formatted and read back is
// the same record. Only the input file is left in the scratch folder.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "net/update_info.h"
#include "platform/errors.h"

namespace {

namespace fz = tessaro::fuzz;

bool IsWord(std::string_view s) {
  for (unsigned char c : s)
    if (c <= ' ' || c >= 0x7f) return false;
  return !s.empty();
}

int NonBlankLines(std::string_view text) {
  int lines = 0;
  bool blank = true;
  for (char c : text) {
    if (c == '\n') {
      lines += blank ? 0 : 1;
      blank = true;
    } else if (c != '\r') {
      blank = false;
    }
  }
  return lines + (blank ? 0 : 1);
}

// Some line of `text` is `line` (the unused second line may start the same way).
bool Carries(std::string_view text, const std::string& line) {
  for (size_t at = text.find(line); at != std::string_view::npos; at = text.find(line, at + 1)) {
    const size_t end = at + line.size();
    if ((at == 0 || text[at - 1] == '\n') && (end == text.size() || text[end] == '\r' || text[end] == '\n'))
      return true;
  }
  return false;
}

// The digits of the line that starts with `key`, without leading zeros ("0" for zeros alone).
std::string NumberAfter(std::string_view text, const std::string& key) {
  // The last such line: the unused second line may carry the same key.
  size_t at = text.rfind("\n" + key);
  if (at == std::string_view::npos) return "missing";
  at += 1 + key.size();
  const size_t end = text.find_first_of("\r\n", at);
  std::string digits(text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
  digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
  return digits;
}

// The number of the first line "Entries=<digits>" without leading zeros ("Entries=06" counts six);
// "missing" for another first line.
std::string CountOnFirstLine(std::string_view text) {
  const std::string_view first = text.substr(0, text.find_first_of("\r\n"));
  constexpr std::string_view kKey = "Entries=";
  if (first.substr(0, kKey.size()) != kKey) return "missing";
  std::string digits(first.substr(kKey.size()));
  digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
  return digits;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string file(reinterpret_cast<const char*>(data + 1), size - 1);
  const int mode = data[0] % 3;
  if (mode != 0) {
    const size_t target = tessaro::kUpdateInfoMaxBytes + (mode == 2 ? 1 : 0);
    if (file.size() < target) file.append(target - file.size(), '\n');
  }

  const std::string& base = fz::ScratchFolder("update-info-fuzz");
  const std::string input = base + "/files_u.txt";
  fz::WriteBytes(input, file);

  tessaro::UpdateInfo info{"stale", "stale", 7, 7};
  const int read = tessaro::ReadInetFile(nullptr, input, info);
  FUZZ_CHECK(tessaro::LastErrorCode == 0);
  tessaro::UpdateInfo parsed{"stale", "stale", 7, 7};
  const bool parses = tessaro::ParseUpdateInfo(file, parsed);
  FUZZ_CHECK(read == (file.size() <= tessaro::kUpdateInfoMaxBytes && parses ? 1 : 0));
  if (!parses) FUZZ_CHECK(parsed.empty());
  if (read) {
    FUZZ_CHECK(info == parsed);
    FUZZ_CHECK(CountOnFirstLine(file) == "6" && NonBlankLines(file) == 6);
    FUZZ_CHECK(IsWord(info.szNewsUrl) && info.szNewsUrl.size() <= tessaro::kUpdateAddressMaxLength);
    FUZZ_CHECK(IsWord(info.szInstUrl) && info.szInstUrl.size() <= tessaro::kUpdateAddressMaxLength);
    FUZZ_CHECK(Carries(file, "News=" + info.szNewsUrl) && Carries(file, "Inst=" + info.szInstUrl));
    FUZZ_CHECK(NumberAfter(file, "Version=") == std::to_string(info.dwVersion));
    FUZZ_CHECK(NumberAfter(file, "Date=") == std::to_string(info.dwDate));

    const std::string again = tessaro::FormatUpdateInfo(info);
    FUZZ_CHECK(again.size() <= tessaro::kUpdateInfoMaxBytes);
    fz::WriteBytes(input, again);
    tessaro::UpdateInfo reread;
    FUZZ_CHECK(tessaro::ReadInetFile(nullptr, input, reread) == 1 && reread == info);
  } else {
    FUZZ_CHECK(info.empty());
  }
  FUZZ_CHECK(fz::FolderContents(base) == std::set<std::string>{"files_u.txt"});
  fz::RemoveAllIn(base);
  return 0;
}
