/*
 * Checks three text functions of the mail code against exact expected results. Typed names are
 * split into a list, a single name is resolved to a recipient, and free text is turned into a
 * header value. Many inputs carry a line break or a second address, which must never become
 * another header line or recipient.
 */
#include <gtest/gtest.h>

#include "net/mail_address.h"
#include "net/mail_message.h"

namespace tessaro {
namespace {

struct NameCase {
  const char* typed;
  bool resolves;
  const char* name;
  const char* address;
};

TEST(ResolveMailName, AcceptsNamedAndPlainAddressesAndRefusesWhatCouldAddARecipient) {
  const NameCase cases[] = {
      {"alice@example.org", true, "alice@example.org", "alice@example.org"},
      {"  Alice Smith <alice@example.org>", true, "Alice Smith", "alice@example.org"},
      {"\"Smith, Alice\" <alice@example.org>", true, "Smith, Alice", "alice@example.org"},
      {"<bob@example.org>", true, "bob@example.org", "bob@example.org"},
      {"Alice", false, "", ""},
      {"alice@", false, "", ""},
      {"@example.org", false, "", ""},
      {"a@b@example.org", false, "", ""},
      {"alice@example.org, eve@example.org", false, "", ""},
      {"alice@example.org\r\nBcc: eve@example.org", false, "", ""},
      {"Alice\r\nBcc: eve@example.org <alice@example.org>", false, "", ""},
      {"Alice <alice@example.org> eve@example.org", false, "", ""},
      {"-oQ/tmp@example.org", false, "", ""},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.typed);
    const auto r = ResolveMailName(c.typed, kMailCc);
    ASSERT_EQ(r.has_value(), c.resolves);
    // A refused name yields an empty optional, so there is no recipient to compare.
    if (!r) continue;
    EXPECT_EQ(r->name, c.name);
    EXPECT_EQ(r->address, c.address);
    EXPECT_EQ(r->recipientClass, kMailCc);
  }
}

TEST(SplitMailNames, SplitsAtSemicolonsAndLineFeedsSkippingLeadingBlanks) {
  // The line feed after Bob ends a name just as a semicolon does, and the empty pieces of "\r\n;;"
  // give no names.
  EXPECT_EQ(SplitMailNames(" a@x.org;  Bob <b@x.org>\nc@x.org\r\n;;"),
            (std::vector<std::string>{"a@x.org", "Bob <b@x.org>", "c@x.org"}));
  EXPECT_TRUE(SplitMailNames("  ; ").empty());
}

TEST(EncodeHeaderText, IsOneLineOfPlainTextOrEncodedWords) {
  EXPECT_EQ(EncodeHeaderText("Results of Monday"), "Results of Monday");
  // Carriage return and line feed each become one blank, hence the two blanks before "Bcc".
  EXPECT_EQ(EncodeHeaderText("a\r\nBcc: eve@example.org"), "a  Bcc: eve@example.org");
  // The first literal is split because "e" would otherwise be read as a further hex digit of \x9F.
  // The second already looks like an encoded word and must be encoded again, or a reader would
  // decode it.
  for (const char* text : {"Gr\xC3\xBC\xC3\x9F" "e", "=?UTF-8?B?QQ==?="}) {
    const std::string encoded = EncodeHeaderText(text);
    EXPECT_EQ(encoded.find('\r'), std::string::npos);
    EXPECT_EQ(encoded.find("\nB"), std::string::npos);
    EXPECT_EQ(encoded.rfind("=?UTF-8?B?", 0), 0u) << encoded;
  }
}

}  // namespace
}  // namespace tessaro
