#pragma once
// The running record of a job: lines appended to the job page's progress list and, by logging level,
// to the job's log.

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

}  // namespace tessaro
