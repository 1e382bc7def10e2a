#include "selection/pattern.h"

#include <gtest/gtest.h>

namespace tessaro {
namespace {

struct PatternCase {
  const char* pattern;
  const char* name;
  bool matches;
};

class MatchPatternTest : public testing::TestWithParam<PatternCase> {};

TEST_P(MatchPatternTest, MatchesTheWholeName) {
  const PatternCase& c = GetParam();
  EXPECT_EQ(MatchPattern(c.pattern, c.name), c.matches) << "pattern '" << c.pattern << "' name '" << c.name << "'";
}

INSTANTIATE_TEST_SUITE_P(
    Rules, MatchPatternTest,
    testing::Values(
        // Literals must cover the whole name.
        PatternCase{"abc", "abc", true}, PatternCase{"abc", "abcd", false}, PatternCase{"abcd", "abc", false},
        PatternCase{"", "", true}, PatternCase{"", "a", false},
        // A star takes any run, the empty one included; a lone star passes every name.
        PatternCase{"*", "", true}, PatternCase{"*", "report.doc", true}, PatternCase{"*.TXT", "A.TXT", true},
        PatternCase{"*.TXT", "A.txt", false}, PatternCase{"a*c", "abbbc", true}, PatternCase{"a*c", "abbbd", false},
        PatternCase{"*a*b", "xaxxb", true}, PatternCase{"*a*b", "xaxxbc", false},
        // Once the name is used up only exactly one star may remain.
        PatternCase{"ab*", "ab", true}, PatternCase{"ab**", "ab", false}, PatternCase{"ab**", "abc", true},
        PatternCase{"**", "", false},
        // A question mark needs exactly one character, also when it follows a star.
        PatternCase{"a?c", "abc", true}, PatternCase{"a?c", "ac", false}, PatternCase{"a*?", "a", false},
        PatternCase{"a*?", "ab", true}, PatternCase{"a?*", "ab", true}, PatternCase{"*?x", "ax", true},
        // Sets: members, ranges, descending ranges, inversion, escapes.
        PatternCase{"[abc]x", "bx", true}, PatternCase{"[abc]x", "dx", false}, PatternCase{"[a-c]*", "cat", true},
        PatternCase{"[c-a]*", "bat", true}, PatternCase{"[c-a]*", "dog", false}, PatternCase{"[!a-c]*", "apple", false},
        PatternCase{"[!a-c]*", "dog", true}, PatternCase{"[^a-c]*", "bee", false}, PatternCase{"[\\]]", "]", true},
        PatternCase{"[\\!a]", "!", true}, PatternCase{"[a-\\z]", "m", true}, PatternCase{"*[0-9]", "file7", true},
        PatternCase{"*[0-9]", "file", false},
        // Character codes above 127 compare as negative bytes: they are below every ASCII character.
        PatternCase{"[\x80-a]", "\xC3", true}, PatternCase{"[\x80-a]", "b", false},
        // An escape outside a set matches the next character literally.
        PatternCase{"a\\*", "a*", true}, PatternCase{"a\\*", "ab", false}, PatternCase{"\\[x]", "[x]", true},
        PatternCase{"*\\?", "what?", true}, PatternCase{"*\\?", "whatx", false},
        // Malformed patterns match nothing.
        PatternCase{"[]", "]", false}, PatternCase{"[]a]", "a", false}, PatternCase{"[abc", "a", false},
        PatternCase{"[a-]", "a", false}, PatternCase{"[ab-]", "a", false}, PatternCase{"[a-", "a", false},
        PatternCase{"a\\", "a", false}, PatternCase{"*\\", "abc", false}, PatternCase{"x*[", "xy", false}));

TEST(MatchPattern, ManyStarsStayFast) {
  // Backtracking over every star would take exponential time here.
  const std::string name(4000, 'a');
  EXPECT_FALSE(MatchPattern("*a*a*a*a*a*a*a*a*a*a*a*a*b", name));
  EXPECT_TRUE(MatchPattern("*a*a*a*a*a*a*a*a*a*a*a*a*a", name));
}

}  // namespace
}  // namespace tessaro
