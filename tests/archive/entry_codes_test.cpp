/*
 * Runs the encryption and compression code checks over one table, each row with a fresh sink. An
 * accepted code must show nothing, while a refused one must return zero and show exactly one
 * message that names the check and the file.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "archive/entry_codes.h"
#include "platform/errors.h"
#include "tests/support/log_capture.h"
#include "tests/support/recording_sink.h"

namespace tessaro {
namespace {

TEST(ValidTypes, AcceptKnownCodesAndShowTheOthersWithoutChangingTheCode) {
  struct Case {
    int (*check)(UiSink*, std::string_view, uint32_t);
    uint32_t code;
    bool valid;
    const char* message;
  };
  // Both sides of each limit are listed: encryption 6 passes and 7 fails, compression 1 passes and
  // 2 fails.
  const Case cases[] = {
      {ValidEncryptionType, 0, true, nullptr},
      {ValidEncryptionType, 3, true, nullptr},
      {ValidEncryptionType, 4, true, nullptr},
      {ValidEncryptionType, 6, true, nullptr},
      {ValidEncryptionType, 7, false,
       "ValidEncryptionType() : Unknown encryption type for file C:\\a.txt, trying to skip"},
      {ValidEncryptionType, 255, false,
       "ValidEncryptionType() : Unknown encryption type for file C:\\a.txt, trying to skip"},
      {ValidCompressionType, 0, true, nullptr},
      {ValidCompressionType, 1, true, nullptr},
      {ValidCompressionType, 2, false,
       "ValidCompressionType() : Unknown compression type for file C:\\a.txt, trying to skip"},
  };
  test::LogCapture log;
  for (const auto& c : cases) {
    test::RecordingSink sink;
    // A nonzero marker catches a check that clears the code as well as one that sets an error.
    LastErrorCode = 1234;
    EXPECT_EQ(c.check(&sink, "C:\\a.txt", c.code) != 0, c.valid) << c.code;
    EXPECT_EQ(LastErrorCode, 1234u);
    if (c.message) {
      ASSERT_EQ(sink.errors.size(), 1u);
      EXPECT_EQ(sink.errors[0].text, c.message);
    } else {
      EXPECT_TRUE(sink.errors.empty());
    }
  }
  EXPECT_TRUE(log.lines.empty());
}

}  // namespace
}  // namespace tessaro
