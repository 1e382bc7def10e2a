#pragma once
// The filter's values in the settings store: sections "Filter Name", "Filter Date", "Filter Size" and
// "Filter Attribute". Numbers are 32-bit, the pattern is text, the two dates are 16 raw bytes (eight
// little-endian 16-bit fields).

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "selection/filter.h"

namespace tessaro {

using FilterValueData = std::variant<uint32_t, std::string, std::vector<uint8_t>>;

struct FilterRegistryValue {
  std::string_view section;
  std::string_view name;
  FilterValueData data;
};

// Every value of `set`, section by section in the order of the settings model.
std::vector<FilterRegistryValue> FilterToRegistryValues(const FilterSet& set);

// Sets the field that `section` and `name` stand for. False, with `set` unchanged, for an unknown value
// or data of the wrong type or size.
bool ApplyFilterRegistryValue(FilterSet& set, std::string_view section, std::string_view name,
                              const FilterValueData& data);

std::vector<uint8_t> SystemTimeToBytes(const SystemTime& st);
bool SystemTimeFromBytes(const std::vector<uint8_t>& bytes, SystemTime* st);

}  // namespace tessaro
