/*
 * Checks how a filter is turned into a flat list of registry values and rebuilt from it. Each
 * value carries a section, a name and data that is a number, a string or a byte block. Applying
 * the values one at a time to a fresh filter must restore the original, including the times of day
 * and milliseconds.
 */
#include "selection/filter_registry.h"

#include <gtest/gtest.h>

namespace tessaro {
namespace {

TEST(FilterRegistry, ValuesNamesAndTypes) {
  FilterSet s;
  s.name = {0, "*.doc", 1, 1};
  s.date = {0, 2, {2024, 1, 1, 2, 3, 4, 5, 6}, {2025, 7, 2, 8, 9, 10, 11, 999}, 7, 8};
  s.size = {0, 1, 10, 20, 30, 40};
  s.attrib = {0, 0x21, 1};
  const std::vector<FilterRegistryValue> values = FilterToRegistryValues(s);

  std::vector<std::string> listed;
  for (const auto& v : values) listed.push_back(std::string(v.section) + "\\" + std::string(v.name));
  // The sequence is compared as well as the names, and the indexes used below depend on it: 15 is
  // the size member's At Most and 7 is the date member's To.
  EXPECT_EQ(listed,
            (std::vector<std::string>{"Filter Name\\All", "Filter Name\\Name", "Filter Name\\Case Sensitive",
                                      "Filter Name\\Apply On SubFolder", "Filter Date\\All", "Filter Date\\Type",
                                      "Filter Date\\From", "Filter Date\\To", "Filter Date\\Month", "Filter Date\\Day",
                                      "Filter Size\\All", "Filter Size\\Type", "Filter Size\\Min", "Filter Size\\Max",
                                      "Filter Size\\At Least", "Filter Size\\At Most", "Filter Attribute\\All",
                                      "Filter Attribute\\Attribute", "Filter Attribute\\Exact"}));
  EXPECT_EQ(std::get<std::string>(values[1].data), "*.doc");
  EXPECT_EQ(std::get<uint32_t>(values[15].data), 40u);
  // The system time as eight little-endian 16-bit fields.
  EXPECT_EQ(std::get<std::vector<uint8_t>>(values[7].data),
            (std::vector<uint8_t>{0xE9, 0x07, 7, 0, 2, 0, 8, 0, 9, 0, 10, 0, 11, 0, 0xE7, 0x03}));

  FilterSet back;
  for (const auto& v : values) EXPECT_TRUE(ApplyFilterRegistryValue(back, v.section, v.name, v.data)) << v.name;
  EXPECT_EQ(back, s);
}

TEST(FilterRegistry, WrongTypesAndUnknownValuesAreRefused) {
  struct Case {
    const char* section;
    const char* name;
    FilterValueData data;
  };
  // Data of the wrong kind is not converted, so the string 1 is refused for a number. A date needs
  // exactly 16 bytes, so 15 fail. A known name in another member's section and an unknown section
  // are refused too.
  const Case cases[] = {
      {"Filter Name", "Name", uint32_t{1}},
      {"Filter Name", "All", std::string("1")},
      {"Filter Date", "From", std::vector<uint8_t>(15, 0)},
      {"Filter Date", "To", uint32_t{0}},
      {"Filter Size", "Name", uint32_t{0}},
      {"Filter Sizes", "Min", uint32_t{0}},
  };
  for (const Case& c : cases) {
    FilterSet s;
    EXPECT_FALSE(ApplyFilterRegistryValue(s, c.section, c.name, c.data)) << c.section << "\\" << c.name;
    EXPECT_EQ(s, FilterSet{});
  }
}

}  // namespace
}  // namespace tessaro
