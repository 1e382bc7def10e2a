#pragma once
// Filters for folder scans: four members (name, date, size, attributes), each of which can be switched
// off. The same record describes one file as a candidate (GetFilterFromFile) for MatchFilter.

#include <cstdint>
#include <string>

#include "platform/file_time.h"

namespace tessaro {

class UiSink;

// A calendar time as eight 16-bit fields, stored little-endian in the registry (16 bytes).
struct SystemTime {
  uint16_t wYear = 0;
  uint16_t wMonth = 0;
  uint16_t wDayOfWeek = 0;
  uint16_t wDay = 0;
  uint16_t wHour = 0;
  uint16_t wMinute = 0;
  uint16_t wSecond = 0;
  uint16_t wMilliseconds = 0;
  bool operator==(const SystemTime&) const = default;
};
SystemTime SystemTimeFromFileTime(FileTime ft);

// nType values of the date and size members.
inline constexpr uint32_t kFilterRange = 1;   // between the two bounds
inline constexpr uint32_t kFilterMonths = 2;  // date: during the previous nMonth months; size: at least
inline constexpr uint32_t kFilterDays = 4;    // date: during the previous nDay days; size: at most
inline constexpr uint32_t kFilterAtLeast = 2;
inline constexpr uint32_t kFilterAtMost = 4;

struct NameFilter {
  uint32_t fAll = 1;          // 1: member off
  std::string pszName = "*";  // wildcard pattern (MatchPattern)
  uint32_t fCase = 0;         // 1: letters compare case-sensitively
  uint32_t fSubFolder = 0;    // 1: the pattern is tested against the whole path, folders too
  bool operator==(const NameFilter&) const = default;
};

struct DateFilter {
  uint32_t fAll = 1;
  uint32_t nType = kFilterDays;
  SystemTime stFrom;  // default: the date of stTo one year earlier, 00:00:00
  SystemTime stTo;    // default: the moment the member was made (UTC)
  uint32_t nMonth = 3;
  uint32_t nDay = 30;
  bool operator==(const DateFilter&) const = default;
};

// Sizes in kilobytes of 1024 bytes.
struct SizeFilter {
  uint32_t fAll = 1;
  uint32_t nType = kFilterAtMost;
  uint32_t dwMin = 0;
  uint32_t dwMax = 10000;
  uint32_t dwAtLeast = 1;
  uint32_t dwAtMost = 10000;
  bool operator==(const SizeFilter&) const = default;
};

struct AttribFilter {
  uint32_t fAll = 1;
  uint32_t dwAttrib = 0xA7;  // read-only, hidden, system, archive, normal
  uint32_t fExact = 0;       // 1: the file's attributes must equal the mask
  bool operator==(const AttribFilter&) const = default;
};

struct FilterSet {
  NameFilter name;
  DateFilter date;
  SizeFilter size;
  AttribFilter attrib;
  bool operator==(const FilterSet&) const = default;
};

// The filter in effect between dialogs, and the copy the Add Items dialog edits and matches with.
// Used on the user-interface thread only.
extern FilterSet CurrentFilter;
extern FilterSet WorkingFilter;

// Sets the four members to the built-in defaults, with `now` (UTC) as the date range's end. Always 1.
int AllocateFilterMember(UiSink* owner, FilterSet& set, FileTime now = FileTimeNow());

// Copies every field; of stFrom and stTo only the year, month and day (the target keeps its times of day).
void CopyFilterSet(const FilterSet& from, FilterSet& to);

// Fills `candidate` for the file or folder `path`: pszName the path, stFrom and stTo its last-write time
// (UTC), the four size fields its size in KiB rounded down, dwAttrib its attributes. 0 after reporting
// 2026 when it is not found. GetFilterFromPidl is the same for the rows of the Add Items contents list,
// with its own name in the message.
int GetFilterFromFile(UiSink* owner, const std::string& path, FilterSet& candidate);
int GetFilterFromPidl(UiSink* owner, const std::string& path, FilterSet& candidate);

// 1 when `candidate` passes all four members of `filter` (name, date, size, attributes in that order),
// else 0; 0 when either is null. `now` (UTC) anchors the "previous months/days" tests.
int MatchFilter(const FilterSet* filter, const FilterSet* candidate, FileTime now = FileTimeNow());

}  // namespace tessaro
