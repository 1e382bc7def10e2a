#pragma once
// What a job shows while it works: lines appended to the job page's progress list and, by logging
// level, to the job's log; the page's controls and counters; and how a stage stops on an abort.

#include <cstdint>
#include <string_view>

#include "archive/archive_job.h"

namespace tessaro {

// Logging levels of a job's lines.
inline constexpr uint32_t kLogSummary = 1;
inline constexpr uint32_t kLogAll = 2;
// For lines that only the progress list shows.
inline constexpr uint32_t kNotLogged = UINT32_MAX;

// Appends `line` to the progress list and logs it when the job's level is at least `minLevel`.
void AddJobLine(const ArchiveJob& job, std::string_view line, uint32_t minLevel);
// The same, replacing the last line of the progress list.
void ReplaceJobLine(const ArchiveJob& job, std::string_view line, uint32_t minLevel);

// Sets the text of a numbered control of the owner (may be null).
void ShowJobControl(UiSink* window, int control, std::string_view text);

// One source or entry handled (written, kept or skipped): its size counts in ProcessedByteCount,
// SelectedFileCount goes down by one and "%lu file(s) left " shows the rest in control 2188.
void CountHandledItem(UiSink* window, uint64_t bytes);

// True, with LastErrorCode 2581 and no message, when AbortRequested is set: a stage then stops.
bool StopIfAborted();

}  // namespace tessaro
