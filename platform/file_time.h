#pragma once
// File times as FILETIME values: 100-ns ticks since 1601-01-01 UTC.

#include <cstdint>
#include <ctime>
#include <string>

namespace tessaro {

using FileTime = uint64_t;

// Ticks between 1601-01-01 and 1970-01-01.
inline constexpr uint64_t kUnixEpochTicks = 116444736000000000ull;
inline constexpr uint64_t kTicksPerSecond = 10000000ull;

// Exact conversions; times before 1601 clamp to 0.
FileTime FileTimeFromUnix(int64_t seconds, uint32_t nanoseconds = 0);
FileTime FileTimeFromTimespec(const timespec& ts);
timespec FileTimeToTimespec(FileTime ft);
FileTime FileTimeNow();

// Broken-down UTC calendar time of a FILETIME (year, month 1-12, day, hour, minute, second).
struct CalendarTime {
  int year = 1601, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};
CalendarTime FileTimeToCalendar(FileTime ft);
// The inverse, without any time-zone conversion.
FileTime CalendarToFileTime(const CalendarTime& ct);

struct FileTimes {
  FileTime creation = 0;
  FileTime lastAccess = 0;
  FileTime lastWrite = 0;
};

// Reads the three times of an open file or a path; creation is the birth time where the file system
// has one, else the change time. False with errno set on failure.
bool ReadFileTimes(int fd, FileTimes* out);
bool ReadFileTimes(const std::string& path, FileTimes* out);

// Sets the last-access and last-write times (Linux cannot set a creation time: it is skipped).
bool WriteFileTimes(int fd, FileTime lastAccess, FileTime lastWrite);

}  // namespace tessaro
