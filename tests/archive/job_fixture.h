#pragma once
// A folder with sources, a temporary folder and an output folder, and jobs for the writer and the
// extractor that use them.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "archive/archive_job.h"
#include "archive/archive_reader.h"
#include "archive/extract_path.h"
#include "archive/output_group.h"
#include "crypto/typed_key.h"
#include "platform/errors.h"
#include "platform/file_time.h"
#include "platform/job_state.h"
#include "selection/file_list.h"
#include "tests/archive/scripted_owner.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_data.h"

namespace tessaro::test {

// Sets the last-write (and last-access) time of a file, in whole seconds since 1970.
inline void SetModified(const std::string& path, int64_t seconds) {
  const timespec times[2] = {{seconds, 0}, {seconds, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// A full disk, as far as this process sees it: no file it writes may grow beyond `bytes` while the
// object lives (writes past it fail with EFBIG instead of raising SIGXFSZ).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    oldHandler_ = signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, saved_.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit saved_{};
  sighandler_t oldHandler_ = SIG_DFL;
};

class JobFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    LastErrorCode = 0;
    AbortRequested = false;
    ActiveWizard = kNoWizard;
    std::filesystem::create_directories(temp());
    std::filesystem::create_directories(out());
  }
  void TearDown() override { AbortRequested = false; }

  std::string temp() const { return dir.File("tmp"); }
  std::string out() const { return dir.File("out"); }

  ArchiveJob EncryptJob(uint8_t type = 3, uint8_t mode = 1, uint8_t order = 1, uint8_t compression = 1) {
    ArchiveJob job;
    job.window = job.progressList = &owner;
    job.threadNumber = 7;
    job.key = TypedTextToKeyHex("the secret key", 56);
    job.iv = "0102030405060708";
    job.temporaryFolder = temp();
    job.encryptionType = type;
    job.encryptionMode = mode;
    job.encryptionOrder = order;
    job.compressionType = compression;
    job.overwritePolicy = kOutputOverwrite;
    job.replacePolicy = kItemAlways;
    return job;
  }

  ArchiveJob DecryptJob(uint32_t createFolder = kFolderMinimal, uint32_t existing = kItemAlways) {
    ArchiveJob job;
    job.window = job.progressList = &owner;
    job.threadNumber = 7;
    job.key = TypedTextToKeyHex("the secret key", 56);
    job.temporaryFolder = temp();
    job.outputFolder = out();
    job.createFolder = createFolder;
    job.existingFilePolicy = existing;
    return job;
  }

  static OutputGroup Group(const std::string& output, const std::vector<std::string>& sources) {
    OutputGroup g{output, {}};
    for (const auto& s : sources) g.inputs.push_back({s});
    return g;
  }

  // The group that selects every entry of `archive`, with skip counts for `mode`.
  static OutputGroup Selection(const std::string& archive, const std::vector<std::string>& names, uint32_t mode) {
    std::vector<OutputGroup> groups{Group(archive, names)};
    ComputeSkipCounts(mode, groups);
    return groups[0];
  }

  // The names of the entries of `archive`, as its listing gives them.
  static std::vector<std::string> EntryNames(const std::string& archive) {
    ArchiveEntryList list;
    GetArcFiles(nullptr, list, archive);
    std::vector<std::string> names;
    for (const auto& r : list) names.push_back(r.szName);
    return names;
  }

  // Files left in a folder (the temporary folder must end empty).
  static std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
      if (e.is_regular_file()) names.push_back(e.path().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  TempDir dir;
  ScriptedOwner owner;
};

}  // namespace tessaro::test
