// libFuzzer target for the extractor program's reading of its own file: the input is what follows the
// program, written behind a stand-in of 174,592 bytes; the extractor lists it (only a self-extracting
// archive is its file) and restores every listed entry with the first input byte's folder mode (modulo
// 3: minimal, maximal, files only: the three it offers) and the key "fuzz key", as its job does.
//
// After each input: no temporary file is left, nothing was written outside the output folder, and
// nothing crashed. Messages go nowhere: the owner is null.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "archive/archive_format.h"
#include "crypto/typed_key.h"
#include "extractor/own_archive.h"
#include "fuzz/fuzz_support.h"
#include "platform/confirmations.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kMaxEntries = 64;

// The scratch folder, the program file and the output folder.
struct Folders {
  std::string base, program, out;
};

// Made once in the scratch folder; never freed, so the clean-up at exit can still use it.
const Folders& Setup() {
  static const Folders* folders = [] {
    const std::string& base = tessaro::fuzz::ScratchFolder("extractor-fuzz");
    auto* f = new Folders{base, base + "/program.exe", base + "/out"};
    fs::create_directories(f->out);
    return f;
  }();
  return *folders;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const Folders& f = Setup();
  {
    // The program's bytes are written once; each input replaces what follows them.
    static const bool written = [&] {
      tessaro::fuzz::WriteBytes(f.program, std::string(tessaro::SfxStubSize, 'M'));
      return true;
    }();
    (void)written;
    fs::resize_file(f.program, tessaro::SfxStubSize);
    std::ofstream file(f.program, std::ios::binary | std::ios::app);
    file.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  }
  const uint32_t mode = data[0] % 3;
  tessaro::OwnArchive own;
  if (tessaro::ListOwnArchive(nullptr, f.program, mode, &own, {})) {
    std::vector<std::string> kept;
    for (const auto& record : own.listing.entries) {
      if (kept.size() == kMaxEntries) break;
      kept.push_back(record.szName);
    }
    tessaro::ArchiveJob job;
    job.key = tessaro::TypedTextToKeyHex("fuzz key", tessaro::OwnKeyLength(own));
    job.outputFolder = f.out;
    job.createFolder = mode;
    job.existingFilePolicy = tessaro::kItemAlways;
    job.wipesArchives = false;
    tessaro::RestoreOwnArchive(job, own, kept);
  }
  for (const auto& e : fs::directory_iterator(f.base)) {
    const std::string name = e.path().filename().string();
    FUZZ_CHECK(name == "program.exe" || name == "out");
  }
  // The output folder holds restored files and folders only: no file of a unique temporary name.
  std::error_code ec;
  for (const auto& e : fs::recursive_directory_iterator(f.out, ec)) {
    FUZZ_CHECK(e.path().filename().string().rfind("ksv", 0) != 0 || !e.is_regular_file());
  }
  for (const auto& e : fs::directory_iterator(f.out, ec)) fs::remove_all(e.path(), ec);
  return 0;
}
