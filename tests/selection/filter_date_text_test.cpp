/*
 * Checks the conversion between date text and a system time in both directions. The order argument
 * sets the sequence of the parts: 0 is month, day, year; 1 is day, month, year; 2 is year, month,
 * day. A table drives the reading tests, and the last test feeds written text back into the
 * reader.
 */
#include "selection/filter_date_text.h"

#include <gtest/gtest.h>

namespace tessaro {
namespace {

struct DateCase {
  const char* text;
  int order;
  bool valid;
  int year, month, day;
};

class DateFromTextTest : public testing::TestWithParam<DateCase> {};

TEST_P(DateFromTextTest, ReadsTheLocaleOrder) {
  const DateCase& c = GetParam();
  // Preset to a date that no case contains, so a refused text can be shown to leave the year
  // alone.
  SystemTime st;
  st.wYear = 2000;
  st.wMonth = 6;
  st.wDay = 15;
  EXPECT_EQ(DateFromText(c.text, c.order, &st), c.valid) << c.text;
  if (c.valid) {
    EXPECT_EQ(st.wYear, c.year) << c.text;
    EXPECT_EQ(st.wMonth, c.month) << c.text;
    EXPECT_EQ(st.wDay, c.day) << c.text;
  } else {
    EXPECT_EQ(st.wYear, 2000) << "unchanged: " << c.text;
  }
}

// Short years count from 1900, so 97 gives 1997 and 3 gives 1903. Month 13, day 32, an empty part
// and trailing characters are refused.
INSTANTIATE_TEST_SUITE_P(Texts, DateFromTextTest,
                         testing::Values(DateCase{"12/31/97", 0, true, 1997, 12, 31},
                                         DateCase{"13/01/1997", 0, false, 0, 0, 0},
                                         DateCase{"31.12.2026", 1, true, 2026, 12, 31},
                                         DateCase{"2026-02-29", 2, true, 2026, 2, 29},  // no calendar check here
                                         DateCase{"1/2/3", 0, true, 1903, 1, 2},
                                         DateCase{"12/32/2026", 0, false, 0, 0, 0},
                                         DateCase{"12//2026", 0, false, 0, 0, 0},
                                         DateCase{"12/31/2026x", 0, false, 0, 0, 0}, DateCase{"", 0, false, 0, 0, 0}));

TEST(DateToTextTest, FollowsTheOrderAndSeparator) {
  SystemTime st;
  st.wYear = 1997;
  st.wMonth = 3;
  st.wDay = 4;
  EXPECT_EQ(DateToText(st, 0, '/'), "03/04/1997");
  EXPECT_EQ(DateToText(st, 1, '.'), "04.03.1997");
  EXPECT_EQ(DateToText(st, 2, '-'), "1997-03-04");
  SystemTime back;
  EXPECT_TRUE(DateFromText(DateToText(st, 1, '.'), 1, &back));
  EXPECT_EQ(back.wDay, 4);
}

}  // namespace
}  // namespace tessaro
