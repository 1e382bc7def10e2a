#pragma once
// The program log of the run: one working copy opened at start-up and merged back at exit. While it is
// open every failure message is appended to it, and any thread may append lines. The engine never
// passes a key, a password or any other secret to it.

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "log/log_file.h"

namespace tessaro {

class UiSink;

// Opens the program log (CreateFileLog) and installs it as the failure-log writer. `owner` (the main
// window) stays the owner of append failures until the log is closed. 1, or 0 after reporting.
int OpenProgramLog(UiSink* owner, const std::string& logPath, const std::string& workFolder);

// The open program log, or null before it is opened and after it is closed.
LogWorkFile* ProgramLog();

// Appends one line to the program log; 0 without a message when none is open.
int AddToProgramLog(std::string_view text);

// Removes the failure-log writer and merges the log back (kind 0). Always 1; nothing to do when no log
// is open.
int CloseProgramLog(UiSink* owner, const std::string& logPath, SaveAsPrompt* saveAs, LogPathSetting* setting);

// "dddd, MMMM d, yyyy , HH:mm:ss" in the user's locale: the long date in the locale's date order, " , ",
// and the 24-hour local time without a morning/afternoon marker.
std::string LogTimeStamp(std::time_t when);

// "*** Program started at %s ***" (1825) and "*** Program stopped at %s ***" (1826) with LogTimeStamp.
std::string ProgramStartedLine(std::time_t when);
std::string ProgramStoppedLine(std::time_t when);
// "Tessaro for Windows 98, Version: 1.0.0007" for build 7.
std::string ProgramVersionLine(uint32_t build);

}  // namespace tessaro
