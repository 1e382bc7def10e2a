#pragma once
// File-system routines that the archive engine, the cipher passes and the key dialogs share:
// temporary files, size and time queries, restoring times, folder chains and type-code checks.
// Failures follow the message convention (platform/report.h); each routine says whether it logs.
// Routines that can fail clear LastErrorCode on success.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_time.h"
#include "platform/temp_file.h"

namespace tessaro {

class UiSink;

// Creates a new empty file (mode 0600) with the prefix "ksv98c" in `folder`, or in the system's
// temporary folder when `folder` is empty, and returns its owner: the file is deleted when the
// returned object is destroyed unless Keep() is called. Empty on failure, after showing (not logging)
// 2009 (no system temporary folder) or 2011 (no unique file in the folder). Success clears LastErrorCode.
TempFilePath GetFileNameTemp(UiSink* owner, const std::string& folder);

struct FileSizeTimeInfo {
  uint32_t sizeLow = 0;
  uint32_t sizeHigh = 0;
  std::string sizeText;  // "%lu" of sizeLow, or "> 4 GB" when sizeHigh is not 0
  FileTime creationTime = 0;
  FileTime lastAccessTime = 0;
  FileTime lastWriteTime = 0;
  uint32_t timeValue = 0;    // ComparableTimeValue(lastWriteTime)
  std::string dateTimeText;  // DateTimeText(lastWriteTime)
};

// Fills `info` for a regular file; any other kind of file (device, pipe) leaves it untouched and still
// succeeds. Non-zero on success; on failure shows (not logs) 2014, 2010 or 2015 with "GetFileSizeTime()".
int GetFileSizeTime(UiSink* owner, const std::string& path, FileSizeTimeInfo* info);

// Opens the existing file for writing and sets its times (Linux keeps its own creation time, so
// `creation` is not applied). Non-zero on success; failures are logged and shown: 2000, 2021.
int SetFileTimeDate(UiSink* owner, const std::string& path, FileTime creation, FileTime lastAccess, FileTime lastWrite);

// Creates every folder named before the last '/' of the native path `path`, outermost first (existing
// folders and creation errors are ignored). Non-zero when the folder that holds the last component
// exists afterwards; otherwise shows (not logs) 2040 with that folder and leaves errno at why the
// folder could not be made (the text has no place for it). An empty path, or one without a
// '/', succeeds at once (its folder is the current one).
int CreateSubDirs(UiSink* owner, const std::string& path);

// 1 when `path` is a file (not a folder) that can be opened for reading, else 0.
int FileExists(const std::string& path);

// The size and last-write time of a file, or zeros when it cannot be examined; reports nothing.
void GetFileSizeQuiet(const std::string& path, uint64_t* size, FileTime* lastWrite);

}  // namespace tessaro
