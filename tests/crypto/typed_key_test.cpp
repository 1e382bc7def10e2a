// Typed key and IV text becomes key material byte for byte through Windows-1252.

#include "crypto/typed_key.h"

#include <gtest/gtest.h>

namespace tessaro::test {
namespace {

struct TypedCase {
  const char* typed;
  size_t length;
  const char* hex;
};

class TypedKeyTest : public ::testing::TestWithParam<TypedCase> {};

TEST_P(TypedKeyTest, GivesTheBytesAsHexadecimal) {
  EXPECT_EQ(TypedTextToKeyHex(GetParam().typed, GetParam().length), GetParam().hex);
}

INSTANTIATE_TEST_SUITE_P(Texts, TypedKeyTest,
                         ::testing::Values(TypedCase{"", 8, "0000000000000000"},           // nothing typed: zero bytes
                                           TypedCase{"abc", 8, "6162630000000000"},        // shorter text: zeros after
                                           TypedCase{"12345678", 8, "3132333435363738"},   // exactly N characters
                                           TypedCase{"123456789", 8, "3132333435363738"},  // cut to N characters
                                           TypedCase{"\xc3\xa9t\xc3\xa9", 8,
                                                     "E974E90000000000"},  // "été": one byte per character
                                           TypedCase{"\xe2\x82\xac", 8, "8000000000000000"},  // the euro sign is 0x80
                                           TypedCase{"Passw\xc3\xb6rter", 8, "5061737377F67274"},
                                           TypedCase{"key", 16, "6B657900000000000000000000000000"}));

}  // namespace
}  // namespace tessaro::test
