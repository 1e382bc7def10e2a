#pragma once
// Fetching a file from the Internet into a local file, on the calling (user-interface) thread: blocks
// of 4,096 bytes, the owner's events dispatched between them so that its Abort button stays live, the
// status line "... Bytes of ... Bytes received at ... Bytes/Sec " and an optional progress bar.

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "net/internet_resource.h"

namespace tessaro {

class File;
class UiSink;

// The owner's control that shows the status line of a download.
inline constexpr int kDownloadStatusControl = 2189;
// The largest block read and written at a time.
inline constexpr size_t kDownloadBlockBytes = 4096;
// Reads that fail without data are tried this often in all before the download fails.
inline constexpr int kDownloadReadAttempts = 11;

// A progress bar a download moves, in units of 1,024 bytes.
class DownloadProgressBar {
 public:
  virtual ~DownloadProgressBar() = default;
  virtual void SetRange(uint64_t maximum) = 0;
  virtual void SetPosition(uint64_t position) = 0;
};

// Where a download shows its progress: a status line (the owner's control 2189) and a progress bar,
// both optional.
struct DownloadView {
  bool statusLine = false;
  DownloadProgressBar* progressBar = nullptr;
};

// Whether the Internet library can be used in this run (decided once).
bool InternetAvailable();

// Opens the Internet library for the program's agent name `agent`. On failure reports
// "OpenInternetSession()" (2046) and returns nothing.
std::optional<InternetSession> OpenInternetSession(UiSink* owner, std::string_view agent);

// Seconds of the day (0 to 86,399) of the system's local time.
long SecondsOfDay(std::time_t now);
// Bytes per second of `bytes` received since `startSecond` (of the day) at `nowSecond`; a download
// that runs past midnight counts the day's turn. 0 during the first second.
long DownloadRate(uint64_t bytes, long startSecond, long nowSecond);

// Transfers the opened `resource` of `size` bytes (nothing: not announced) into `file`. 1 when the
// transfer completed; 0 after a failure (reported as "DownloadInternetFile()") or an abort (no
// message, LastErrorCode 2581).
int DownloadInternetFile(UiSink* owner, const DownloadView& view, InternetResource& resource, File& file,
                         std::optional<uint64_t> size);

// Fetches `address` into `localFile`, replacing it only once the whole file has arrived: after a
// failure or an abort an existing file is unchanged and no partial file is left. 1 on success;
// failures are reported as "GetInternetFile()" (the address shown only with a progress bar).
int GetInternetFile(UiSink* owner, const DownloadView& view, const InternetSession& session,
                    const std::string& address, const std::string& localFile);

}  // namespace tessaro
