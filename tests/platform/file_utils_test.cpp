/*
 * Exercises the file helpers against real files, each such test working in its own temporary
 * folder. The calls under test report success by a nonzero result or a filled object; on failure
 * they give 0 or an empty object, set the global LastErrorCode and hand a text to the sink passed
 * as owner. RecordingSink keeps what would be shown and LogCapture what would be logged, so the
 * tests can tell failures that are only shown from those that are logged too. The last tests need
 * no files and check date texts, the comparable time value and random bytes.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <set>
#include <vector>

#include "platform/errors.h"
#include "platform/file.h"
#include "platform/file_time_text.h"
#include "platform/file_utils.h"
#include "platform/random_bytes.h"
#include "tests/support/log_capture.h"
#include "tests/support/recording_sink.h"
#include "tests/support/temp_dir.h"

namespace tessaro {
namespace {

// stat() follows symbolic links, so a link to a folder counts as one. When stat() fails, as for a
// missing path, the && stops before st is read and the answer is false.
bool IsFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

TEST(GetFileNameTemp, CreatesAnEmptyPrivateFileThatItsOwnerDeletes) {
  test::TempDir dir;
  test::RecordingSink sink;
  std::string name;
  {
    // Starts from a nonzero code, so the 0 expected below proves that success clears LastErrorCode
    // and not merely that nobody set it.
    LastErrorCode = kMsgCreateFileWrite;
    TempFilePath temp = GetFileNameTemp(&sink, dir.path());
    ASSERT_FALSE(temp.empty());
    name = temp.path();
    EXPECT_EQ(LastErrorCode, 0u);
    // The 4 covers the separator and the three letters "ksv"; the rest of the name is left
    // unchecked.
    EXPECT_EQ(name.substr(0, dir.path().size() + 4), dir.path() + "/ksv");
    struct stat st {};
    ASSERT_EQ(::stat(name.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
  }
  // temp went out of scope with the block and took the file with it. name is a copy made inside
  // the block because temp can no longer be asked.
  EXPECT_NE(::access(name.c_str(), F_OK), 0);
  EXPECT_TRUE(sink.errors.empty());
}

TEST(GetFileNameTemp, FailuresAreShownNotLogged) {
  test::TempDir dir;
  test::LogCapture log;
  test::RecordingSink sink;

  // The folder was never created, so the system reports ENOENT, the errno 2 at the end of the
  // expected text.
  EXPECT_TRUE(GetFileNameTemp(&sink, dir.File("missing")).empty());
  EXPECT_EQ(LastErrorCode, 2011u);
  ASSERT_EQ(sink.errors.size(), 1u);
  EXPECT_EQ(sink.errors[0].caption, "GetFileNameTemp()");
  EXPECT_EQ(sink.errors[0].text,
            "GetFileNameTemp() : GetTempFileName() failed for directory " + dir.File("missing") + " with errno 2");

  // No folder given: the system's temporary folder, which here does not exist.
  const char* saved = std::getenv("TMPDIR");
  // The text is copied before setenv(), which may invalidate the pointer from getenv(). Afterwards
  // saved is only tested for null, to tell an unset variable from an empty one.
  const std::string savedValue = saved ? saved : "";
  ::setenv("TMPDIR", dir.File("gone").c_str(), 1);
  EXPECT_TRUE(GetFileNameTemp(&sink, "").empty());
  // TMPDIR is put back before the next checks: a failing ASSERT leaves the test at once and would
  // otherwise hand the missing folder to later tests.
  if (saved)
    ::setenv("TMPDIR", savedValue.c_str(), 1);
  else
    ::unsetenv("TMPDIR");
  // A missing system folder gives 2009, while a missing folder named by the caller gave 2011
  // above.
  EXPECT_EQ(LastErrorCode, 2009u);
  ASSERT_EQ(sink.errors.size(), 2u);
  EXPECT_EQ(sink.errors[1].text, "GetFileNameTemp() : GetTempPath() failed with errno 2");

  EXPECT_TRUE(log.lines.empty());
}

TEST(GetFileSizeTime, FillsSizeAndTimeTexts) {
  test::TempDir dir;
  const std::string path = dir.Write("a.bin", std::string(1234, 'x'));
  {
    // The block ends the life of f before the file is queried by its path.
    File f;
    ASSERT_TRUE(f.Open(path, File::Mode::ReadWrite));
    // 2021-03-07 04:05:06 UTC
    ASSERT_TRUE(WriteFileTimes(f.fd(), FileTimeFromUnix(1600000000), FileTimeFromUnix(1615089906)));
  }
  FileSizeTimeInfo info;
  ASSERT_NE(GetFileSizeTime(nullptr, path, &info), 0);
  EXPECT_EQ(info.sizeLow, 1234u);
  EXPECT_EQ(info.sizeHigh, 0u);
  EXPECT_EQ(info.sizeText, "1234");
  // Access and write time were given different values, so a mix-up of the two would show here.
  EXPECT_EQ(info.lastWriteTime, FileTimeFromUnix(1615089906));
  EXPECT_EQ(info.lastAccessTime, FileTimeFromUnix(1600000000));
  // The test does not choose the creation time, so it can only ask for some value.
  EXPECT_NE(info.creationTime, 0u);
  // timeValue counts the seconds since 1970 of the last write, the very number given to
  // FileTimeFromUnix() above.
  EXPECT_EQ(info.timeValue, 1615089906u);
  EXPECT_EQ(info.dateTimeText, "03/07/2021  04:05:06");  // C locale: month, day, year with '/'
}

TEST(GetFileSizeTime, FourGigabytesOrMoreShowAsSuch) {
  test::TempDir dir;
  const std::string path = dir.File("big");
  {
    File f;
    ASSERT_TRUE(f.Open(path, File::Mode::Create));
    ASSERT_TRUE(f.Truncate(0x100000005ull));  // sparse
  }
  FileSizeTimeInfo info;
  ASSERT_NE(GetFileSizeTime(nullptr, path, &info), 0);
  // 0x100000005 is 1 * 2^32 + 5, hence 1 in the high half and 5 in the low half. The low half
  // alone would pass for a file of 5 bytes.
  EXPECT_EQ(info.sizeHigh, 1u);
  EXPECT_EQ(info.sizeLow, 5u);
  EXPECT_EQ(info.sizeText, "> 4 GB");
}

TEST(GetFileSizeTime, OtherKindsOfFileSucceedUntouchedAndMissingFilesFail) {
  test::TempDir dir;
  const std::string fifo = dir.File("pipe");
  // Opening a pipe for reading normally waits until somebody opens it for writing, and nobody does
  // here.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  FileSizeTimeInfo info;
  // The marker text shows that the call reports success without filling in info.
  info.sizeText = "untouched";
  EXPECT_NE(GetFileSizeTime(nullptr, fifo, &info), 0);  // must not block on the pipe
  EXPECT_EQ(info.sizeText, "untouched");

  test::RecordingSink sink;
  test::LogCapture log;
  EXPECT_EQ(GetFileSizeTime(&sink, dir.File("missing"), &info), 0);
  EXPECT_EQ(LastErrorCode, 2014u);
  // A folder fails with the same code as a missing file, unlike the pipe above.
  EXPECT_EQ(GetFileSizeTime(&sink, dir.path(), &info), 0);
  EXPECT_EQ(LastErrorCode, 2014u);
  ASSERT_EQ(sink.errors.size(), 2u);
  EXPECT_EQ(sink.errors[0].text,
            "GetFileSizeTime() : CreateFile(read) failed for " + dir.File("missing") + " with errno 2");
  EXPECT_TRUE(log.lines.empty());
}

TEST(SetFileTimeDate, SetsAccessAndWriteTimesAndLogsFailures) {
  test::TempDir dir;
  const std::string path = dir.Write("t", "x");
  // Both sub-second parts, 500 and 1234500, are multiples of 100, and the checks below expect the
  // times back exactly.
  const FileTime access = FileTimeFromUnix(1000000000, 500);
  const FileTime write = FileTimeFromUnix(1100000000, 1234500);
  ASSERT_NE(SetFileTimeDate(nullptr, path, FileTimeFromUnix(5), access, write), 0);
  FileTimes times;
  ASSERT_TRUE(ReadFileTimes(path, &times));
  EXPECT_EQ(times.lastAccess, access);
  EXPECT_EQ(times.lastWrite, write);

  test::RecordingSink sink;
  test::LogCapture log;
  EXPECT_EQ(SetFileTimeDate(&sink, dir.File("missing"), 0, access, write), 0);
  EXPECT_EQ(LastErrorCode, 2000u);
  const std::string expected =
      "SetFileTimeDate() : CreateFile(write) failed for " + dir.File("missing") + " with errno 2";
  ASSERT_EQ(sink.errors.size(), 1u);
  EXPECT_EQ(sink.errors[0].text, expected);
  // Unlike the failures of GetFileNameTemp() and GetFileSizeTime(), this one is logged as well,
  // with the same text that is shown.
  EXPECT_EQ(log.lines, std::vector<std::string>{expected});
  EXPECT_FALSE(std::filesystem::exists(dir.File("missing")));  // never created
}

TEST(CreateSubDirs, CreatesEveryFolderBeforeTheLastSeparator) {
  test::TempDir dir;
  EXPECT_NE(CreateSubDirs(nullptr, dir.File("out/a/b/file.txt")), 0);
  EXPECT_TRUE(IsFolder(dir.File("out/a/b")));
  // What follows the last separator counts as a file name and is not created.
  EXPECT_FALSE(std::filesystem::exists(dir.File("out/a/b/file.txt")));

  // Here nothing follows the last separator, so "only" is a folder to create and not a file name.
  EXPECT_NE(CreateSubDirs(nullptr, dir.File("folder/only/")), 0);
  EXPECT_TRUE(IsFolder(dir.File("folder/only")));

  // Existing folders, an empty path, a bare name and a file at the root all succeed.
  for (const std::string& path :
       {dir.File("out/a/b/again.txt"), std::string(), std::string("name.txt"), std::string("/file.txt")}) {
    EXPECT_NE(CreateSubDirs(nullptr, path), 0) << path;
  }
}

TEST(CreateSubDirs, FailsWith2040WhenTheFolderCannotExist) {
  test::TempDir dir;
  // A regular file cannot have entries below it, so no folder can be made under this path.
  const std::string blocker = dir.Write("blocker", "a file where a folder should be");
  test::RecordingSink sink;
  test::LogCapture log;

  EXPECT_EQ(CreateSubDirs(&sink, blocker + "/sub/file.txt"), 0);
  EXPECT_EQ(LastErrorCode, 2040u);
  ASSERT_EQ(sink.errors.size(), 1u);
  EXPECT_EQ(sink.errors[0].caption, "CreateSubDirs()");
  // The text names the folder that could not be made, without the file name, and carries no errno.
  EXPECT_EQ(sink.errors[0].text,
            "CreateSubDirs() : CreateDirectory() failed for non-existent folder '" + blocker + "/sub'");
  // The last folder is a file.
  EXPECT_EQ(CreateSubDirs(&sink, blocker + "/file.txt"), 0);
  EXPECT_TRUE(log.lines.empty());
}

TEST(FileQueries, ExistsAndQuietSize) {
  test::TempDir dir;
  const std::string path = dir.Write("f", "12345");
  EXPECT_EQ(FileExists(path), 1);
  EXPECT_EQ(FileExists(dir.File("missing")), 0);
  EXPECT_EQ(FileExists(dir.path()), 0);

  // 99 differs from every result expected below, so the outputs must have been written by the
  // call. The failing call later has to reset both to 0, its only sign of failure; a size of 0
  // alone could also be an empty file.
  uint64_t size = 99;
  FileTime written = 99;
  GetFileSizeQuiet(path, &size, &written);
  EXPECT_EQ(size, 5u);
  FileTimes times;
  ASSERT_TRUE(ReadFileTimes(path, &times));
  EXPECT_EQ(written, times.lastWrite);
  GetFileSizeQuiet(dir.File("missing"), &size, &written);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(written, 0u);
}

// Order 0 gives month, day, year; 1 gives day, month, year; 2 gives year, month, day. Single
// digits are padded to two.
TEST(FileTimeText, DatePicturesFollowOrderAndSeparator) {
  const CalendarTime ct{2021, 3, 7, 4, 5, 6};
  EXPECT_EQ(FormatDateText(ct, 0, '/'), "03/07/2021");
  EXPECT_EQ(FormatDateText(ct, 1, '.'), "07.03.2021");
  EXPECT_EQ(FormatDateText(ct, 2, '-'), "2021-03-07");
  EXPECT_EQ(FormatTimeText(ct, ':'), "04:05:06");
  EXPECT_EQ(FormatTimeText({2021, 3, 7, 23, 59, 0}, '.'), "23.59.00");
}

// Outside the covered years the value is 0, the same as for the first second of 1970. The fraction
// of a second is dropped: 86400 + 3661 gives 90061 whatever follows. The last second of 2038,
// 2177452799, is above 2^31 - 1 and so needs the unsigned type.
TEST(FileTimeText, ComparableValueCoversOnly1970To2038) {
  const std::pair<FileTime, uint32_t> cases[] = {
      {FileTimeFromUnix(0), 0},
      {FileTimeFromUnix(86400 + 3661, 9999999), 90061},
      {FileTimeFromUnix(951782400), 951782400},  // 2000-02-29, a leap day
      {CalendarToFileTime({2038, 12, 31, 23, 59, 59}), 2177452799u},
      {CalendarToFileTime({2039, 1, 1, 0, 0, 0}), 0},
      {CalendarToFileTime({1969, 12, 31, 23, 59, 59}), 0},
      {0, 0},
  };
  for (const auto& [ft, value] : cases) EXPECT_EQ(ComparableTimeValue(ft), value) << ft;
}

TEST(RandomBytes, ValuesStayBelow255AndVary) {
  std::array<uint8_t, 4096> a{}, b{};
  ASSERT_TRUE(FillRandomBytes(a));
  ASSERT_TRUE(FillRandomBytes(b));
  EXPECT_NE(a, b);
  std::set<uint8_t> seen(a.begin(), a.end());
  // With 255 ruled out, the 255 distinct values expected next can only be 0 to 254.
  EXPECT_EQ(seen.count(255), 0u);
  // 4,096 draws from 255 values miss one with a probability far below 1e-6.
  EXPECT_EQ(seen.size(), 255u);
}

}  // namespace
}  // namespace tessaro
