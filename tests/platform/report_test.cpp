/*
 * Follows one failure through its whole path: the numbered text is formatted, logged, shown in the
 * sink and its number left in LastErrorCode. ShowFailure() does the same without the log.
 */
#include "platform/report.h"

#include <gtest/gtest.h>

#include "platform/errors.h"
#include "tests/support/recording_sink.h"

namespace tessaro {
namespace {

TEST(Report, FailureIsFormattedLoggedShownAndRecorded) {
  test::RecordingSink sink;
  std::vector<std::string> logged;
  // The writer stays installed after the call and refers to the local vector, so it has to be
  // removed before the test ends.
  SetFailureLogWriter([&](std::string_view line) { logged.emplace_back(line); });
  LastErrorCode = 0;

  EXPECT_EQ(ReportFailure(&sink, kMsgCreateFileWrite, "encode()", {Arg("/tmp/out"), Arg(28L)}), 0);
  const std::string expected = "encode() : CreateFile(write) failed for /tmp/out with errno 28";
  ASSERT_EQ(sink.errors.size(), 1u);
  EXPECT_EQ(sink.errors[0].caption, "encode()");
  EXPECT_EQ(sink.errors[0].text, expected);
  EXPECT_EQ(logged, std::vector<std::string>{expected});
  EXPECT_EQ(LastErrorCode, 2000u);

  // Shown but not logged.
  EXPECT_EQ(ShowFailure(&sink, kMsgWrite, "bf()", {Arg(1UL), Arg(5L)}), 0);
  EXPECT_EQ(sink.errors.size(), 2u);
  EXPECT_EQ(logged.size(), 1u);
  EXPECT_EQ(LastErrorCode, 2001u);

  // Without an owner nothing is shown, the code is still set.
  SetFailureLogWriter(nullptr);
  EXPECT_EQ(ReportFailure(nullptr, kMsgCreateFileWrite, "x()", {Arg("p"), Arg(2L)}), 0);
  EXPECT_EQ(LastErrorCode, 2000u);
  // Leaves no code behind for tests that run later.
  LastErrorCode = 0;
}

}  // namespace
}  // namespace tessaro
