// libFuzzer target for filter files (".flt"). The first input byte chooses the CRC line: odd, the
// target writes the right "CRC=xxxxxxxx\n" line in front of the rest, so that the body parser is
// reached; even, the rest is the whole file as given.
//
// A file that fails to load leaves the filter unchanged. A file that loads is saved; the saved file is
// the CRC line and the body of the loaded filter, and it loads back to the same filter (every field the
// file holds), whatever filter it is loaded into. After each input only the input and the saved file
// are in the scratch folder (no temporary file of the save is left).

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz/fuzz_support.h"
#include "selection/filter_file.h"

namespace {

namespace fz = tessaro::fuzz;

// A filter whose every field the file holds differs from the built-in defaults.
tessaro::FilterSet Poisoned() {
  tessaro::FilterSet s;
  s.name = {7, "poisoned", 7, 7};
  s.date = {7, 7, {7777, 77, 7, 77, 7, 7, 7, 7}, {7777, 77, 7, 77, 7, 7, 7, 7}, 7, 7};
  s.size = {7, 7, 7, 7, 7, 7};
  s.attrib = {7, 7, 7};
  return s;
}

std::string CrcLine(std::string_view body) {
  char line[16];
  std::snprintf(line, sizeof line, "CRC=%08lx\n",
                crc32(0L, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
  return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string file = (data[0] & 1) ? CrcLine(rest) + std::string(rest) : std::string(rest);

  const std::string& base = fz::ScratchFolder("filter-fuzz");
  const std::string input = base + "/input.flt", saved = base + "/saved.flt";
  fz::WriteBytes(input, file);

  tessaro::FilterSet loaded;
  if (!tessaro::LoadFilterFromFile(nullptr, input, loaded)) {
    FUZZ_CHECK(loaded == tessaro::FilterSet{});
    fz::RemoveAllIn(base);
    return 0;
  }
  FUZZ_CHECK(tessaro::SaveFilterToFile(nullptr, saved, loaded));
  const std::string body = tessaro::FilterFileBody(loaded);
  FUZZ_CHECK(fz::ReadBytes(saved) == CrcLine(body) + body);

  for (tessaro::FilterSet reloaded : {tessaro::FilterSet{}, Poisoned()}) {
    FUZZ_CHECK(tessaro::LoadFilterFromFile(nullptr, saved, reloaded));
    FUZZ_CHECK(tessaro::FilterFileBody(reloaded) == body);
  }
  FUZZ_CHECK(fz::FolderContents(base) == (std::set<std::string>{"input.flt", "saved.flt"}));
  fz::RemoveAllIn(base);
  return 0;
}
