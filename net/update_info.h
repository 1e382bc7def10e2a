#pragma once
// The update information file the update server publishes: six "key=value" lines naming the news
// text, the installer of the available version, its build number and its build date.
//
//   Entries=6          how many values the file carries, this one included
//   <key>=<word>       a value this program does not use
//   News=<address>
//   Inst=<address>
//   Version=<decimal>
//   Date=<decimal seconds since 1970-01-01 00:00>
//
// Lines end in LF or CR LF; blank lines may follow the last one. Anything else makes the file invalid.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tessaro {

class UiSink;

// The largest information file; a longer one is not an information file and is rejected.
inline constexpr size_t kUpdateInfoMaxBytes = 2048;
// Each address field holds 260 characters with the terminating NUL.
inline constexpr size_t kUpdateAddressMaxLength = 259;

struct UpdateInfo {
  std::string szNewsUrl;  // address of the news text file
  std::string szInstUrl;  // address of the installation program of the available version
  uint32_t dwVersion = 0;  // build number of the available version
  uint32_t dwDate = 0;     // build date, seconds since 1970-01-01 00:00
  bool empty() const { return szNewsUrl.empty() && szInstUrl.empty() && dwVersion == 0 && dwDate == 0; }
  bool operator==(const UpdateInfo&) const = default;
};

// Parses a whole information file. A valid one fills `info` and returns true; otherwise `info` is
// emptied and false returned.
bool ParseUpdateInfo(std::string_view text, UpdateInfo& info);

// The information file for `info`, with `unusedKey`=`unusedWord` as its second line.
std::string FormatUpdateInfo(const UpdateInfo& info, std::string_view unusedKey = "Build",
                             std::string_view unusedWord = "-");

// Reads the downloaded information file `fileName`. A valid file fills `info` and returns 1. A file
// that cannot be opened or read is reported ("ReadInetFile()"); an invalid one is rejected without a
// message; both empty `info` and return 0.
int ReadInetFile(UiSink* owner, const std::string& fileName, UpdateInfo& info);

}  // namespace tessaro
