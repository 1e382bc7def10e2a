#include "log/program_log.h"

#include <atomic>
#include <cstdio>

#include "platform/locale_date.h"
#include "platform/report.h"
#include "resources/messages.h"

namespace tessaro {
namespace {

// Owned here from start-up to exit; appenders read the pointer from any thread.
std::unique_ptr<LogWorkFile>& OwnedLog() {
  static std::unique_ptr<LogWorkFile> log;
  return log;
}
std::atomic<LogWorkFile*> openLog{nullptr};
std::atomic<UiSink*> logOwner{nullptr};

std::string FormatLocalTime(const char* format, const std::tm& tm) {
  char buf[256];
  const size_t n = std::strftime(buf, sizeof buf, format, &tm);
  return std::string(buf, n);
}

}  // namespace

int OpenProgramLog(UiSink* owner, const std::string& logPath, const std::string& workFolder) {
  if (openLog.load()) return 1;
  std::unique_ptr<LogWorkFile> log = CreateFileLog(owner, logPath, workFolder);
  if (!log) return 0;
  OwnedLog() = std::move(log);
  logOwner = owner;
  openLog = OwnedLog().get();
  // Failure messages are logged without an owner: a box shown from inside another failure report
  // could wait for a thread that waits for this one.
  SetFailureLogWriter([](std::string_view line) { AddMsgToLog(nullptr, openLog.load(), line); });
  return 1;
}

LogWorkFile* ProgramLog() { return openLog.load(); }

int AddToProgramLog(std::string_view text) { return AddMsgToLog(logOwner.load(), openLog.load(), text); }

int CloseProgramLog(UiSink* owner, const std::string& logPath, SaveAsPrompt* saveAs, LogPathSetting* setting) {
  if (!openLog.load()) return 1;
  SetFailureLogWriter(nullptr);
  openLog = nullptr;
  logOwner = nullptr;
  return MergeAndCloseLogFile(owner, std::move(OwnedLog()), logPath, kLogKindProgram, saveAs, setting);
}

std::string LogTimeStamp(std::time_t when) {
  std::tm tm{};
  localtime_r(&when, &tm);
  // The long date in the order of the locale's short date, with the names of its language.
  const char* dateFormat = "%A, %B %-d, %Y";
  switch (LocaleDateOrder()) {
    case 1: dateFormat = "%A, %-d %B %Y"; break;
    case 2: dateFormat = "%Y %B %-d, %A"; break;
    default: break;
  }
  const char sep = LocaleTimeSeparator();
  const std::string timeFormat = std::string("%H") + sep + "%M" + sep + "%S";
  return FormatLocalTime(dateFormat, tm) + " , " + FormatLocalTime(timeFormat.c_str(), tm);
}

std::string ProgramStartedLine(std::time_t when) {
  return FormatMessage(kMsgProgramStarted, {Arg(LogTimeStamp(when))});
}

std::string ProgramStoppedLine(std::time_t when) {
  return FormatMessage(kMsgProgramStopped, {Arg(LogTimeStamp(when))});
}

std::string ProgramVersionLine(uint32_t build) {
  char number[16];
  std::snprintf(number, sizeof number, "%04u", build % 10000);
  return std::string(MessageText(kMsgProgramTitle)) + ", Version: 1.0." + number;
}

}  // namespace tessaro
