/*
 * Downloads an address into a local file on the calling thread while the owner's events go on
 * being dispatched. GetInternetFile opens the resource, then the replacement file, and lets
 * DownloadInternetFile copy blocks from one to the other before it commits the result. The wait
 * given to the resource and the copy loop both pump events and test the shared AbortRequested
 * flag. Failures and aborts both return 0; an abort sets LastErrorCode to kAbortedByUser and
 * reports nothing.
 */
#include "net/internet_file.h"

#include <curl/curl.h>

#include <cerrno>

#include "platform/abort_request.h"
#include "platform/errors.h"
#include "platform/file.h"
#include "platform/file_copy.h"
#include "platform/report.h"
#include "platform/ui_sink.h"

namespace tessaro {
namespace {

constexpr std::string_view kDownload = "DownloadInternetFile()";
constexpr std::string_view kGet = "GetInternetFile()";
constexpr long kSecondsPerDay = 86400;
constexpr uint64_t kUnitBytes = 1024;
// Downloaded programs are not made executable: the user decides what to run.
constexpr mode_t kDownloadedFileMode = 0644;

// The static runs curl_global_init on the first call and keeps its result, so a failure then holds
// for the rest of the run.
CURLcode InitResult() {
  static const CURLcode result = curl_global_init(CURL_GLOBAL_DEFAULT);
  return result;
}

// What a download runs while it waits for the network: the owner's events, then the abort test.
InternetWait PumpingWait(UiSink* owner) {
  return [owner] {
    PumpMessages(owner);
    return !AbortRequested;
  };
}

int Aborted() {
  LastErrorCode = kAbortedByUser;
  return 0;
}

// The status line needs an owner to hold its control; the bar moves without one.
void ShowProgress(UiSink* owner, const DownloadView& view, uint64_t received, uint64_t size, long start) {
  if (view.statusLine && owner) {
    const long rate = DownloadRate(received, start, SecondsOfDay(std::time(nullptr)));
    owner->SetControlText(kDownloadStatusControl,
                          FormatMessage(kMsgDownloadProgress, {Arg(static_cast<unsigned long long>(received)),
                                                               Arg(static_cast<unsigned long long>(size)), Arg(rate)}));
  }
  if (view.progressBar) view.progressBar->SetPosition(received / kUnitBytes);
}

}  // namespace

bool InternetAvailable() { return InitResult() == CURLE_OK; }

std::optional<InternetSession> OpenInternetSession(UiSink* owner, std::string_view agent) {
  const CURLcode result = InitResult();
  if (result != CURLE_OK) {
    ReportFailure(owner, kMsgInternetOpen, "OpenInternetSession()", {Arg(std::to_string(result))});
    return std::nullopt;
  }
  return InternetSession{std::string(agent)};
}

long SecondsOfDay(std::time_t now) {
  std::tm parts{};
  localtime_r(&now, &parts);
  return parts.tm_hour * 3600L + parts.tm_min * 60L + parts.tm_sec;
}

// Started at second 86,390 and now at 5, the difference is -86,385, which the added day turns into
// 15 seconds; 30,000 bytes then give 2,000.
long DownloadRate(uint64_t bytes, long startSecond, long nowSecond) {
  long seconds = nowSecond - startSecond;
  if (seconds < 0) seconds += kSecondsPerDay;
  return seconds > 0 ? static_cast<long>(bytes / static_cast<uint64_t>(seconds)) : 0;
}

int DownloadInternetFile(UiSink* owner, const DownloadView& view, InternetResource& resource, File& file,
                         std::optional<uint64_t> size) {
  const long start = SecondsOfDay(std::time(nullptr));
  // 5,000 bytes give a maximum of 4, the position 5,000 / 1,024 also ends at. The test for more
  // than 0 keeps an empty file's size - 1 from wrapping round to a huge range.
  if (view.progressBar) view.progressBar->SetRange(size && *size > 0 ? (*size - 1) / kUnitBytes : 0);
  const InternetWait wait = PumpingWait(owner);
  char block[kDownloadBlockBytes];
  uint64_t received = 0;
  for (;;) {
    // Without an announced size the bytes received so far stand in for the total.
    ShowProgress(owner, view, received, size.value_or(received), start);
    InternetResource::ReadResult read = InternetResource::ReadResult::Failed;
    size_t got = 0;
    // Only Failed is tried again, and the resource itself resumes the transfer on the next call.
    // The count starts anew for each block, so it limits failures in a row, not over the whole
    // download.
    for (int attempt = 0; attempt < kDownloadReadAttempts && read == InternetResource::ReadResult::Failed; ++attempt)
      read = resource.Read(block, sizeof block, got, wait);
    // A read that finds data already pending returns without running the wait, so events are
    // dispatched here as well. The abort is tested before the block is written.
    PumpMessages(owner);
    if (AbortRequested || read == InternetResource::ReadResult::Aborted) return Aborted();
    switch (read) {
      case InternetResource::ReadResult::Data:
        if (!file.Write(block, got))
          return ReportFailure(owner, kMsgWrite, kDownload, {Arg(got), Arg(SystemErrorNumber())});
        received += got;
        continue;
      case InternetResource::ReadResult::End:
        ShowProgress(owner, view, received, size.value_or(received), start);
        LastErrorCode = 0;
        return 1;
      default:
        return ReportFailure(owner, kMsgInternetRead, kDownload,
                             {Arg(static_cast<unsigned long>(kDownloadBlockBytes)), Arg(resource.error())});
    }
  }
}

int GetInternetFile(UiSink* owner, const DownloadView& view, const InternetSession& session,
                    const std::string& address, const std::string& localFile) {
  InternetResource resource;
  if (!resource.Open(session, address, PumpingWait(owner))) {
    // Open returns false for an ended wait as well as for a failure; the flag tells which.
    if (AbortRequested) return Aborted();
    // Without a progress bar (the update check's own files) the address is not shown.
    return ReportFailure(owner, kMsgInternetOpenUrl, kGet,
                         {Arg(view.progressBar ? address : std::string()), Arg(resource.error())});
  }
  // The file is written beside its name and put in place when complete, so that a failed or aborted
  // download neither leaves a partial file nor damages the one it was to replace.
  ReplacementFile out;
  // Opened only after the address has answered, so a refused address never touches the local side.
  if (!out.Open(localFile, kDownloadedFileMode))
    return ReportFailure(owner, kMsgCreateFileWrite, kGet, {Arg(localFile), Arg(SystemErrorNumber())});
  // The failure is already reported, or the abort recorded, so a second report here would show the
  // user two messages.
  if (!DownloadInternetFile(owner, view, resource, out.file(), resource.size())) return 0;
  if (!out.Commit()) return ReportFailure(owner, kMsgCreateFileWrite, kGet, {Arg(localFile), Arg(SystemErrorNumber())});
  LastErrorCode = 0;
  return 1;
}

}  // namespace tessaro
