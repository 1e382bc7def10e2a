/*
 * Translates a FilterSet to and from the section, name and data triples of the settings store. One
 * table maps a section and name to an accessor for the field behind it; FilterToRegistryValues
 * walks the table to write and ApplyFilterRegistryValue searches it to read, so a field added
 * there takes part in both directions. The kind of accessor decides the data type, and dates pass
 * through the two SystemTime functions as bytes.
 */
#include "selection/filter_registry.h"

namespace tessaro {
namespace {

constexpr std::string_view kName = "Filter Name";
constexpr std::string_view kDate = "Filter Date";
constexpr std::string_view kSize = "Filter Size";
constexpr std::string_view kAttrib = "Filter Attribute";

// Each value's field, found by section and name in one table for both directions.
struct Field {
  std::string_view section;
  std::string_view name;
  // Each table entry sets exactly one of the three accessors and leaves the others null. The code
  // tests number, then text, and otherwise calls date unchecked.
  uint32_t* (*number)(FilterSet&);
  std::string* (*text)(FilterSet&);
  SystemTime* (*date)(FilterSet&);
};

// Yields a pointer into the caller's set, so one accessor serves reading and writing. The
// operators group from the left: s.*Member picks the sub-filter, then .*Inner its field.
template <auto Member, auto Inner>
uint32_t* NumberOf(FilterSet& s) {
  return &(s.*Member.*Inner);
}

constexpr Field Num(std::string_view section, std::string_view name, uint32_t* (*get)(FilterSet&)) {
  return {section, name, get, nullptr, nullptr};
}

const Field kFields[] = {
    Num(kName, "All", NumberOf<&FilterSet::name, &NameFilter::fAll>),
    {kName, "Name", nullptr, [](FilterSet& s) { return &s.name.pszName; }, nullptr},
    Num(kName, "Case Sensitive", NumberOf<&FilterSet::name, &NameFilter::fCase>),
    Num(kName, "Apply On SubFolder", NumberOf<&FilterSet::name, &NameFilter::fSubFolder>),
    Num(kDate, "All", NumberOf<&FilterSet::date, &DateFilter::fAll>),
    Num(kDate, "Type", NumberOf<&FilterSet::date, &DateFilter::nType>),
    {kDate, "From", nullptr, nullptr, [](FilterSet& s) { return &s.date.stFrom; }},
    {kDate, "To", nullptr, nullptr, [](FilterSet& s) { return &s.date.stTo; }},
    Num(kDate, "Month", NumberOf<&FilterSet::date, &DateFilter::nMonth>),
    Num(kDate, "Day", NumberOf<&FilterSet::date, &DateFilter::nDay>),
    Num(kSize, "All", NumberOf<&FilterSet::size, &SizeFilter::fAll>),
    Num(kSize, "Type", NumberOf<&FilterSet::size, &SizeFilter::nType>),
    Num(kSize, "Min", NumberOf<&FilterSet::size, &SizeFilter::dwMin>),
    Num(kSize, "Max", NumberOf<&FilterSet::size, &SizeFilter::dwMax>),
    Num(kSize, "At Least", NumberOf<&FilterSet::size, &SizeFilter::dwAtLeast>),
    Num(kSize, "At Most", NumberOf<&FilterSet::size, &SizeFilter::dwAtMost>),
    Num(kAttrib, "All", NumberOf<&FilterSet::attrib, &AttribFilter::fAll>),
    Num(kAttrib, "Attribute", NumberOf<&FilterSet::attrib, &AttribFilter::dwAttrib>),
    Num(kAttrib, "Exact", NumberOf<&FilterSet::attrib, &AttribFilter::fExact>),
};

}  // namespace

std::vector<uint8_t> SystemTimeToBytes(const SystemTime& st) {
  const uint16_t fields[] = {st.wYear, st.wMonth,  st.wDayOfWeek, st.wDay,
                             st.wHour, st.wMinute, st.wSecond,    st.wMilliseconds};
  std::vector<uint8_t> bytes;
  bytes.reserve(16);
  for (uint16_t f : fields) {
    // Low byte first whatever the machine's byte order: the year 2024, 0x07E8, becomes E8 07.
    bytes.push_back(static_cast<uint8_t>(f & 0xFF));
    bytes.push_back(static_cast<uint8_t>(f >> 8));
  }
  return bytes;
}

bool SystemTimeFromBytes(const std::vector<uint8_t>& bytes, SystemTime* st) {
  // Checked first, since at(7) reads bytes 14 and 15; on failure *st stays untouched.
  if (bytes.size() != 16) return false;
  auto at = [&](size_t i) { return static_cast<uint16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8); };
  *st = {at(0), at(1), at(2), at(3), at(4), at(5), at(6), at(7)};
  return true;
}

std::vector<FilterRegistryValue> FilterToRegistryValues(const FilterSet& set) {
  // The accessors take a non-const set, so they work on a copy; the values are copied out of it
  // before it goes away.
  FilterSet copy = set;
  std::vector<FilterRegistryValue> values;
  for (const Field& f : kFields) {
    if (f.number) {
      values.push_back({f.section, f.name, *f.number(copy)});
    } else if (f.text) {
      values.push_back({f.section, f.name, *f.text(copy)});
    } else {
      values.push_back({f.section, f.name, SystemTimeToBytes(*f.date(copy))});
    }
  }
  return values;
}

bool ApplyFilterRegistryValue(FilterSet& set, std::string_view section, std::string_view name,
                              const FilterValueData& data) {
  for (const Field& f : kFields) {
    // Both must match: "All" occurs in all four sections and "Type" in two.
    if (f.section != section || f.name != name) continue;
    if (f.number) {
      const uint32_t* v = std::get_if<uint32_t>(&data);
      if (!v) return false;
      *f.number(set) = *v;
      return true;
    }
    if (f.text) {
      const std::string* v = std::get_if<std::string>(&data);
      if (!v) return false;
      *f.text(set) = *v;
      return true;
    }
    const std::vector<uint8_t>* v = std::get_if<std::vector<uint8_t>>(&data);
    return v && SystemTimeFromBytes(*v, f.date(set));
  }
  return false;
}

}  // namespace tessaro
