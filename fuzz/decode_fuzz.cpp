// libFuzzer target for the extractor: a crafted archive is decoded with every entry selected. The first
// input byte picks the folder mode (its value modulo 3: minimal, maximal, files only; the complete mode
// writes to stored absolute paths and is left out) and what precedes the archive (bits 2 and 3: nothing,
// a self-extracting stub of 174,592 bytes, or the 20,220 bytes before a legacy self-extracting file).
// The rest is the file from there on; the seeds are encrypted with the key "fuzz key" so that the
// decryption, check and expansion paths are reached.
//
// After each input: no temporary file is left, nothing was written outside the output folder, and
// nothing crashed. Messages go nowhere: the owner is null and no log writer is installed.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "archive/archive_extract.h"
#include "archive/archive_format.h"
#include "archive/archive_reader.h"
#include "archive/extract_path.h"
#include "crypto/typed_key.h"
#include "fuzz/fuzz_support.h"
#include "platform/confirmations.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kMaxEntries = 64;

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

struct Folders {
  std::string base, archive, out, tmp;
};

// Made once in the scratch folder (on tmpfs under scripts/fuzz.sh, where the extractor's flush of the
// output file system costs nothing); never freed, so the clean-up at exit can still use it.
const Folders& Setup() {
  static const Folders* folders = [] {
    const std::string& base = tessaro::fuzz::ScratchFolder("decode-fuzz");
    auto* f = new Folders{base, base + "/archive", base + "/out", base + "/tmp"};
    fs::create_directories(f->out);
    fs::create_directories(f->tmp);
    return f;
  }();
  return *folders;
}

// What stands in front of an archive in a self-extracting file, made once.
const std::string& Prefix(int kind) {
  static const std::string none, stub(tessaro::SfxStubSize, 'M'), legacy(tessaro::LegacySfxOffset, 'M');
  return kind == 1 ? stub : kind == 2 ? legacy : none;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const Folders& f = Setup();
  const uint32_t mode = data[0] % 3;
  const int prefix = (data[0] >> 2) & 3;
  {
    std::ofstream archive(f.archive, std::ios::binary | std::ios::trunc);
    archive << Prefix(prefix);
    archive.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  }

  tessaro::ArchiveEntryList entries;
  tessaro::GetArcFiles(nullptr, entries, f.archive);
  std::vector<tessaro::OutputGroup> groups{{f.archive, {}}};
  for (const auto& r : entries) {
    if (groups[0].inputs.size() == kMaxEntries) break;
    groups[0].inputs.push_back({r.szName});
  }
  tessaro::ComputeSkipCounts(mode, groups);

  tessaro::ArchiveJob job;
  job.key = tessaro::TypedTextToKeyHex("fuzz key", 56);
  job.temporaryFolder = f.tmp;
  job.outputFolder = f.out;
  job.createFolder = mode;
  job.existingFilePolicy = tessaro::kItemAlways;
  tessaro::decode(job, groups[0]);

  Check(fs::is_empty(f.tmp));
  for (const auto& e : fs::directory_iterator(f.base)) {
    const std::string name = e.path().filename().string();
    Check(name == "archive" || name == "out" || name == "tmp");
  }
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(f.out, ec)) fs::remove_all(e.path(), ec);
  return 0;
}
