// Replays the inputs kept for one fuzz target through the target's own entry point, built as a plain
// program: every input that ever made the target fail (fuzz/regressions/<target>/) and its seeds
// (fuzz/corpus/<name>/). A target that finds a fault stops the process with its reason; the input
// being replayed is printed first, so the test output names it.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> FilesIn(const fs::path& folder) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec))
    if (e.is_regular_file()) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

void Replay(const fs::path& folder) {
  for (const fs::path& file : FilesIn(folder)) {
    std::fprintf(stderr, "replaying %s\n", file.c_str());
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(LLVMFuzzerTestOneInput(bytes.data(), bytes.size()), 0) << file;
  }
}

TEST(TESSARO_FUZZ_SUITE, RegressionsPassTheTarget) { Replay(TESSARO_FUZZ_REGRESSIONS); }

TEST(TESSARO_FUZZ_SUITE, SeedsPassTheTarget) {
  ASSERT_FALSE(FilesIn(TESSARO_FUZZ_SEEDS).empty()) << TESSARO_FUZZ_SEEDS;
  Replay(TESSARO_FUZZ_SEEDS);
}

}  // namespace
