/*
 * Checks the program log that the whole process shares, and the fixed lines for start, stop and
 * version. Lines are taken only between OpenProgramLog and CloseProgramLog, and in that time
 * ReportFailure adds its messages too.
 */
#include "log/program_log.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/errors.h"
#include "platform/report.h"
#include "tests/support/recording_sink.h"
#include "tests/support/temp_dir.h"

namespace tessaro {
namespace {

TEST(ProgramLog, FailureMessagesAreLoggedWhileItIsOpen) {
  test::TempDir dir;
  test::RecordingSink sink;
  const std::string logPath = dir.File("KSV98.LOG");
  EXPECT_EQ(AddToProgramLog("before"), 0);
  ASSERT_EQ(OpenProgramLog(&sink, logPath, dir.path()), 1);
  ASSERT_NE(ProgramLog(), nullptr);
  EXPECT_EQ(AddToProgramLog("a line"), 1);
  ReportFailure(&sink, kMsgDeleteFile, "WipeFile()", {Arg("/x"), Arg(13L)});
  EXPECT_EQ(test::ReadFile(ProgramLog()->szWorkPath),
            "a line\r\nWipeFile() : DeleteFile() failed for /x with errno 13\r\n");

  EXPECT_EQ(CloseProgramLog(&sink, logPath, nullptr, nullptr), 1);
  EXPECT_EQ(ProgramLog(), nullptr);
  EXPECT_EQ(AddToProgramLog("after"), 0);
  // This failure names /y instead of /x, so it would show in the comparison below if it still
  // reached the log.
  ReportFailure(&sink, kMsgDeleteFile, "WipeFile()", {Arg("/y"), Arg(13L)});
  EXPECT_EQ(test::ReadFile(logPath), "a line\r\nWipeFile() : DeleteFile() failed for /x with errno 13\r\n");
  // The error code is global and would otherwise carry over into later tests.
  LastErrorCode = 0;
}

TEST(ProgramLog, StartStopAndVersionLines) {
  // Zone and locale are fixed before tzset reads them, or the expected text would depend on the
  // machine.
  setenv("TZ", "UTC", 1);
  setenv("LC_ALL", "C.UTF-8", 1);
  tzset();
  // 2026-12-15 09:05:03 UTC, a Tuesday.
  const std::time_t when = 1797325503;
  EXPECT_EQ(LogTimeStamp(when), "Tuesday, December 15, 2026 , 09:05:03");
  EXPECT_EQ(ProgramStartedLine(when), "*** Program started at Tuesday, December 15, 2026 , 09:05:03 ***");
  EXPECT_EQ(ProgramStoppedLine(when), "*** Program stopped at Tuesday, December 15, 2026 , 09:05:03 ***");
  // The number is padded to four digits: 7 becomes 0007.
  EXPECT_EQ(ProgramVersionLine(7), "Tessaro for Windows 98, Version: 1.0.0007");
  EXPECT_EQ(ProgramVersionLine(1234), "Tessaro for Windows 98, Version: 1.0.1234");
}

}  // namespace
}  // namespace tessaro
