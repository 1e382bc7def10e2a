// Whether a wipe says when overwriting cannot reach the old data: the file-system check stood in by
// the tests for each kind, and a real reflink copy where the test folder can make one.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "log/log_file.h"
#include "operations/overwrite_reach.h"
#include "operations/wipe.h"
#include "operations/wipe_job.h"
#include "operations/wipe_run.h"
#include "platform/errors.h"
#include "platform/file.h"
#include "platform/job_state.h"
#include "resources/messages.h"
#include "selection/file_list.h"
#include "tests/support/recording_sink.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_data.h"

namespace tessaro {
namespace {

using test::RandomBytes;
using test::ReadFile;
using test::RecordingSink;
using test::TempDir;
namespace fs = std::filesystem;

// A file-system check that stands in one kind of file system: each file (known by its inode) is on
// the device it was placed on, and all are of the same kind and type name and shared or not alike.
class StandInFileSystems {
 public:
  StandInFileSystems(FileSystemKind kind, std::string_view name, bool shared)
      : kind_(kind), name_(name), shared_(shared) {}
  // The file at `path` is on device `device`.
  void Place(const std::string& path, dev_t device) { devices_[Inode(path)] = device; }

  OverwriteReachCheck Check() const {
    return [this](int fd) {
      struct stat st {};
      fstat(fd, &st);
      OverwriteReach reach;
      reach.fileSystem.kind = kind_;
      reach.fileSystem.name = name_;
      reach.device = devices_.at(st.st_ino);
      reach.sharedExtents = shared_;
      return reach;
    };
  }

 private:
  static ino_t Inode(const std::string& path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_ino;
  }
  FileSystemKind kind_;
  std::string_view name_;
  bool shared_;
  std::map<ino_t, dev_t> devices_;
};

class WipeReachTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LastErrorCode = 0;
    AbortRequested = false;
    ActiveWizard = kNoWizard;
  }
  // Lists `paths` for the wipe job, which wipes them in this order (the list is filled at its front).
  void List(const std::vector<std::string>& paths) {
    files.Clear();
    for (const std::string& path : paths) ASSERT_NE(AddPathToList(path, files, false), nullptr) << path;
    SelectedFileCount = paths.size();
  }
  TempDir dir;
  RecordingSink sink;
  FileList files;
};

struct ReachCase {
  const char* label;
  FileSystemKind kind;
  const char* type;
  bool shared;
  // The lines expected for three files wiped in turn, "a" and "b" on one device and "c" on another.
  std::vector<std::string> warnings;
  unsigned long mayRemain;
};

class WipeReachKinds : public WipeReachTest, public ::testing::WithParamInterface<ReachCase> {};

// Each file system that keeps earlier copies is named once per job, a shared file gets a line of its
// own, an ordinary local disk none; every file is still wiped and deleted either way.
TEST_P(WipeReachKinds, TellOncePerFileSystemAndStillWipe) {
  const ReachCase& c = GetParam();
  const std::string a = dir.Write("a", RandomBytes(5000, 1));
  const std::string b = dir.Write("b", RandomBytes(70000, 2));
  const std::string cc = dir.Write("c", "c");
  StandInFileSystems fileSystems(c.kind, c.type, c.shared);
  fileSystems.Place(a, 1);
  fileSystems.Place(b, 1);
  fileSystems.Place(cc, 2);
  List({a, b, cc});
  WipeJobOptions options;
  options.passes = 2;
  options.run.reachCheck = fileSystems.Check();
  for (int job = 0; job < 2; ++job) {
    SCOPED_TRACE(job);
    // The second job names the file systems again: once per job, not once per program.
    if (job == 1) {
      for (const std::string& path : {a, b, cc}) dir.Write(fs::path(path).filename().string(), "again");
      fileSystems.Place(a, 1);
      fileSystems.Place(b, 1);
      fileSystems.Place(cc, 2);
    }
    SelectedFileCount = 3;
    sink.warnings.clear();
    sink.progress.clear();
    ASSERT_EQ(RunWipeJob(&sink, files, options), 1);
    EXPECT_EQ(sink.warnings, c.warnings);
    for (const std::string& path : {a, b, cc}) EXPECT_FALSE(fs::exists(path)) << path;
    EXPECT_TRUE(sink.errors.empty());
    ASSERT_FALSE(sink.progress.empty());
    EXPECT_EQ(sink.progress.back(), FormatMessage(kMsgWipeSummary, {Arg(3ul), Arg(c.mayRemain), Arg(0ul)}));
  }
}

const std::string kCopyOnWrite =
    "btrfs is a copy-on-write file system: earlier copies of the data wiped on it may remain. Encrypt files before "
    "they reach such a disk";
const std::string kLogStructured =
    "f2fs is a log-structured file system: earlier copies of the data wiped on it may remain. Encrypt files before "
    "they reach such a disk";
const std::string kNetwork =
    "nfs is a network file system: the server may keep earlier copies of the data wiped on it. Encrypt files before "
    "they reach such a disk";
std::string SharedLine(const char* name) {
  return std::string(name) + ": Shares its blocks with another file or a snapshot, which keep its data after the wipe";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, WipeReachKinds,
    ::testing::Values(
        ReachCase{"CopyOnWrite", FileSystemKind::CopyOnWrite, "btrfs", false, {kCopyOnWrite, kCopyOnWrite}, 3},
        ReachCase{"LogStructured", FileSystemKind::LogStructured, "f2fs", false, {kLogStructured, kLogStructured}, 3},
        ReachCase{"Network", FileSystemKind::Network, "nfs", false, {kNetwork, kNetwork}, 3},
        ReachCase{"SharedExtents",
                  FileSystemKind::LocalDevice,
                  "",
                  true,
                  {SharedLine("a"), SharedLine("b"), SharedLine("c")},
                  3},
        ReachCase{"SharedOnCopyOnWrite",
                  FileSystemKind::CopyOnWrite,
                  "btrfs",
                  true,
                  {kCopyOnWrite, SharedLine("a"), SharedLine("b"), kCopyOnWrite, SharedLine("c")},
                  3},
        ReachCase{"OrdinaryLocalDisk", FileSystemKind::LocalDevice, "", false, {}, 0},
        ReachCase{"InMemory", FileSystemKind::InMemory, "tmpfs", false, {}, 0}),
    [](const ::testing::TestParamInfo<ReachCase>& info) { return std::string(info.param.label); });

// The lines and the summary go to the job's log from level 1; at level 0 the log gets none of them.
TEST_F(WipeReachTest, LinesAreLoggedFromLevelOne) {
  for (const uint32_t level : {0u, 1u}) {
    SCOPED_TRACE(level);
    const std::string a = dir.Write("a", "data");
    StandInFileSystems fileSystems(FileSystemKind::Network, "nfs", false);
    fileSystems.Place(a, 7);
    List({a});
    std::unique_ptr<LogWorkFile> log = CreateFileLog(&sink, dir.File("job.log"), dir.path());
    ASSERT_NE(log, nullptr);
    WipeJobOptions options;
    options.run.log = log.get();
    options.run.loggingLevel = level;
    options.run.reachCheck = fileSystems.Check();
    ASSERT_EQ(RunWipeJob(&sink, files, options), 1);
    const std::string logged = ReadFile(log->szWorkPath);
    const std::string expected =
        level == 0 ? "" : kNetwork + "\r\n" + FormatMessage(kMsgWipeSummary, {Arg(1ul), Arg(1ul), Arg(0ul)}) + "\r\n";
    EXPECT_EQ(logged, expected);
    log->file.Close();
    fs::remove(log->szWorkPath);
  }
}

// A failure is counted in the summary; a file that was not wiped is not counted as wiped.
TEST_F(WipeReachTest, SummaryCountsFailures) {
  const std::string a = dir.Write("a", "data");
  List({a, dir.Write("missing", "data")});
  fs::remove(dir.File("missing"));
  WipeJobOptions options;
  options.run.reachCheck = [](int) { return OverwriteReach{}; };  // whatever the test folder is on
  ASSERT_EQ(RunWipeJob(&sink, files, options), 1);
  EXPECT_EQ(sink.errors.size(), 1u);
  EXPECT_EQ(sink.progress.back(), FormatMessage(kMsgWipeSummary, {Arg(1ul), Arg(0ul), Arg(1ul)}));
}

// The real check on a reflink copy: the copy's blocks are the original's, so the wipe says so, still
// deletes the file, and the copy keeps the data. Tried where the test folder can make reflinks.
TEST_F(WipeReachTest, RealReflinkCopyGetsItsOwnLine) {
  const std::string data = RandomBytes(256 * 1024, 3);
  const std::string original = dir.Write("original", data);
  const std::string other = dir.Write("ordinary", data);
  {
    File source, copy;
    ASSERT_TRUE(source.Open(original, File::Mode::Read));
    ASSERT_TRUE(copy.Open(dir.File("copy"), File::Mode::Create));
    if (ioctl(copy.fd(), FICLONE, source.fd()) != 0) {
      GTEST_SKIP() << "the test folder's file system makes no reflink copies (FICLONE: " << std::strerror(errno) << ")";
    }
  }
  {
    File probe, plain;
    ASSERT_TRUE(probe.Open(original, File::Mode::Read));
    ASSERT_TRUE(plain.Open(other, File::Mode::Read));
    EXPECT_TRUE(FindOverwriteReach(probe.fd()).sharedExtents);
    EXPECT_FALSE(FindOverwriteReach(plain.fd()).sharedExtents);
  }
  WipeRun run;
  EXPECT_EQ(WipeFile(&sink, original, 2, true, 0, true, nullptr, &run), 1);
  EXPECT_EQ(LastErrorCode.load(), 0u);
  EXPECT_FALSE(fs::exists(original));
  EXPECT_EQ(ReadFile(dir.File("copy")), data);
  ASSERT_FALSE(sink.warnings.empty());
  EXPECT_EQ(sink.warnings.back(), SharedLine("original"));
  EXPECT_EQ(run.SummaryLine(), FormatMessage(kMsgWipeSummary, {Arg(1ul), Arg(1ul), Arg(0ul)}));
}

}  // namespace
}  // namespace tessaro
