/*
 * Decides whether a file passes a filter. GetFilterFromFile and GetFilterFromPidl describe the
 * file as a FilterSet of its own through FillCandidate, and MatchFilter then runs the four tests,
 * stopping at the first that fails. In such a candidate the bound fields all hold the file's own
 * value, so the tests read just one of them: stFrom for the date and dwMin for the size. The
 * relative date tests count back from `now`.
 */
#include "selection/filter.h"

#include <sys/stat.h>

#include <algorithm>
#include <string_view>

#include "platform/errors.h"
#include "platform/file_attributes.h"
#include "platform/paths.h"
#include "platform/report.h"
#include "selection/pattern.h"

namespace tessaro {

FilterSet CurrentFilter;
FilterSet WorkingFilter;

namespace {

constexpr uint64_t kTicksPerDay = 86400ull * kTicksPerSecond;

// 1601-01-01 was a Monday; Sunday is 0.
uint16_t DayOfWeek(FileTime ft) { return static_cast<uint16_t>((ft / kTicksPerDay + 1) % 7); }

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// `month` must be 1 to 12, since it indexes the table.
int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// The start of a stored date's day. Only dates are edited and stored in filter files, so the range
// test compares whole days; a date that is no calendar date (31 April, 29 February of a common year)
// counts as the last day of its month.
FileTime DayStart(const SystemTime& st) {
  CalendarTime ct;
  ct.year = st.wYear;
  // The month is clamped before the day because DaysInMonth needs a valid one: 31 April becomes 30
  // April, and month 0 becomes January.
  ct.month = std::clamp<int>(st.wMonth, 1, 12);
  ct.day = std::clamp<int>(st.wDay, 1, DaysInMonth(ct.year, ct.month));
  return CalendarToFileTime(ct);
}

void UpperCaseAscii(std::string& s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
}

bool NamePasses(const NameFilter& f, const FilterSet& candidate) {
  if (f.fAll == 1) return true;
  std::string pattern = f.pszName;
  std::string path = candidate.name.pszName;
  // Both sides are local copies, so folding them leaves the filter and the candidate alone. Only a
  // to z are folded; other letters still compare exactly.
  if (f.fCase == 0) {
    UpperCaseAscii(pattern);
    UpperCaseAscii(path);
  }
  // Without fSubFolder a folder passes whatever its name; with it, the folder's whole path has to
  // match, as a file's does.
  if (candidate.attrib.dwAttrib & kAttrDirectory) return f.fSubFolder != 1 || MatchPattern(pattern, path);
  return MatchPattern(pattern, f.fSubFolder == 1 ? std::string_view(path) : FindFileName(path));
}

bool DatePasses(const DateFilter& f, const FilterSet& candidate, FileTime now) {
  if (f.fAll == 1) return true;
  const SystemTime& written = candidate.date.stFrom;
  const SystemTime today = SystemTimeFromFileTime(now);
  switch (f.nType) {
    case kFilterRange: {
      const FileTime t = CalendarToFileTime({written.wYear, written.wMonth, written.wDay, written.wHour,
                                             written.wMinute, written.wSecond}) +
                         written.wMilliseconds * (kTicksPerSecond / 1000);
      // The end is exclusive at the midnight after stTo, so a range from 1 to 3 March takes in all
      // of 3 March, and the times of day stored in the bounds play no part.
      return DayStart(f.stFrom) <= t && t < DayStart(f.stTo) + kTicksPerDay;
    }
    case kFilterMonths:
      // Counts whole calendar months and ignores the day: in February 2024 with nMonth 3,
      // everything from 1 November 2023 on passes. The 64-bit signed sums keep a large nMonth from
      // wrapping around.
      return int64_t{written.wYear} * 12 + written.wMonth >= int64_t{today.wYear} * 12 + today.wMonth - f.nMonth;
    case kFilterDays:
      // A calendar of twelve 30-day months.
      return int64_t{written.wYear} * 360 + written.wMonth * 30 + written.wDay >=
             int64_t{today.wYear} * 360 + today.wMonth * 30 + today.wDay - f.nDay;
    default: return true;
  }
}

bool SizePasses(const SizeFilter& f, const FilterSet& candidate) {
  if (f.fAll == 1) return true;
  // The size was rounded down to whole KiB, so a file of 1023 bytes counts as 0 and fails "at
  // least 1".
  const uint32_t kib = candidate.size.dwMin;
  switch (f.nType) {
    case kFilterRange: return f.dwMin <= kib && kib <= f.dwMax;
    case kFilterAtLeast: return kib >= f.dwAtLeast;
    case kFilterAtMost: return kib <= f.dwAtMost;
    default: return true;
  }
}

bool AttribPasses(const AttribFilter& f, const FilterSet& candidate) {
  if (f.fAll == 1) return true;
  const uint32_t attrs = candidate.attrib.dwAttrib;
  // Unless an exact match is asked for, one shared attribute is enough; an empty mask then passes
  // nothing.
  return f.fExact == 1 ? attrs == f.dwAttrib : (attrs & f.dwAttrib) != 0;
}

int FillCandidate(UiSink* owner, std::string_view operation, const std::string& path, FilterSet& candidate) {
  // Resets the candidate before the file is looked up, so when stat fails it holds the defaults
  // and nothing from an earlier file.
  AllocateFilterMember(owner, candidate);
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    return ReportFailure(owner, kMsgFindFirstFile, operation, {Arg(path), Arg(SystemErrorNumber())});
  }
  candidate.name.pszName = path;
  candidate.date.stFrom = candidate.date.stTo = SystemTimeFromFileTime(FileTimeFromTimespec(st.st_mtim));
  const uint64_t kib = static_cast<uint64_t>(st.st_size) / 1024;
  const uint32_t kib32 = kib > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(kib);
  candidate.size.dwMin = candidate.size.dwMax = candidate.size.dwAtLeast = candidate.size.dwAtMost = kib32;
  const uint32_t attrs = GetFileAttributesOf(path);
  // Unreadable attributes count as "normal", so the attribute test still has a bit to work with.
  candidate.attrib.dwAttrib = attrs == kInvalidAttributes ? kAttrNormal : attrs;
  return 1;
}

}  // namespace

SystemTime SystemTimeFromFileTime(FileTime ft) {
  const CalendarTime ct = FileTimeToCalendar(ft);
  SystemTime st;
  st.wYear = static_cast<uint16_t>(ct.year);
  st.wMonth = static_cast<uint16_t>(ct.month);
  st.wDayOfWeek = DayOfWeek(ft);
  st.wDay = static_cast<uint16_t>(ct.day);
  st.wHour = static_cast<uint16_t>(ct.hour);
  st.wMinute = static_cast<uint16_t>(ct.minute);
  st.wSecond = static_cast<uint16_t>(ct.second);
  st.wMilliseconds = static_cast<uint16_t>(ft / (kTicksPerSecond / 1000) % 1000);
  return st;
}

int AllocateFilterMember(UiSink* /*owner*/, FilterSet& set, FileTime now) {
  set = FilterSet{};
  set.date.stTo = SystemTimeFromFileTime(now);
  SystemTime from;
  from.wYear = static_cast<uint16_t>(set.date.stTo.wYear - 1);
  from.wMonth = set.date.stTo.wMonth;
  from.wDay = set.date.stTo.wDay;
  // On 29 February 2024 stFrom becomes 29 February 2023, which is no calendar date; DayStart takes
  // it as the 28th, and the weekday is that day's.
  from.wDayOfWeek = DayOfWeek(DayStart(from));
  set.date.stFrom = from;
  return 1;
}

void CopyFilterSet(const FilterSet& from, FilterSet& to) {
  // Saved before the assignment below overwrites it; the loop then puts the weekday and times of
  // day back through pointers into `to`.
  const DateFilter keep = to.date;
  to = from;
  for (auto [target, times] : {std::pair{&to.date.stFrom, &keep.stFrom}, std::pair{&to.date.stTo, &keep.stTo}}) {
    target->wDayOfWeek = times->wDayOfWeek;
    target->wHour = times->wHour;
    target->wMinute = times->wMinute;
    target->wSecond = times->wSecond;
    target->wMilliseconds = times->wMilliseconds;
  }
}

int GetFilterFromFile(UiSink* owner, const std::string& path, FilterSet& candidate) {
  return FillCandidate(owner, "GetFilterFromFile()", path, candidate);
}

int GetFilterFromPidl(UiSink* owner, const std::string& path, FilterSet& candidate) {
  return FillCandidate(owner, "GetFilterFromPidl()", path, candidate);
}

int MatchFilter(const FilterSet* filter, const FilterSet* candidate, FileTime now) {
  if (!filter || !candidate) return 0;
  return NamePasses(filter->name, *candidate) && DatePasses(filter->date, *candidate, now) &&
                 SizePasses(filter->size, *candidate) && AttribPasses(filter->attrib, *candidate)
             ? 1
             : 0;
}

}  // namespace tessaro
