#pragma once
// Where an extracted entry goes: the skip counts of the "Create Folder" modes, and the output path of
// an entry name with the checks that keep a crafted name from placing a file outside the output folder.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archive/archive_format.h"
#include "archive/output_group.h"

namespace tessaro {

class UiSink;

// The "Create Folder" modes.
enum CreateFolderMode : uint32_t { kFolderMinimal = 0, kFolderMaximal = 1, kFolderNone = 2, kFolderComplete = 3 };

// Maximal: the root of the name ("C:\" 3, "/" or "\" 1, a relative name 0), or the two backslashes of a
// share name.
uint32_t MaximalSkipCount(std::string_view name);

// Minimal: the length of the folder part all `names` share, cut back to a whole folder and ending with a
// separator; nothing when they share no leading character at all.
std::optional<uint32_t> MinimalSkipCount(const std::vector<std::string_view>& names);

// The skip count of entry `name` for `mode`; `minimal` is MinimalSkipCount over every entry of the job
// (mode Minimal only; nothing: as Maximal).
uint32_t SkipCountOf(uint32_t mode, std::string_view name, std::optional<uint32_t> minimal);

// Sets the skip count of every input of every group for `mode`, computed over all of them together.
void ComputeSkipCounts(uint32_t mode, std::vector<OutputGroup>& groups);

// The output path of entry `name` under `outputFolder`: the name less its first `skipCount` characters
// combined with the folder; in mode Complete the stored path itself (a relative one under the folder).
// In the other modes a remainder that is empty, rooted (a separator, drive or share prefix) or holds a
// ".." folder would leave the output folder; in mode Complete a ".." folder is refused likewise. Such
// an entry is reported (logged and shown: 2590, 2591 with `operation`) and nothing is returned;
// LastErrorCode is left as it was, so the caller goes on with the next entry.
std::optional<std::string> EntryOutputPath(UiSink* owner, std::string_view operation, const std::string& outputFolder,
                                           std::string_view name, uint32_t skipCount, uint32_t mode);

// Where an output path lies: the folder its entry may not leave (the output folder, or the root for
// a stored path of mode Complete outside it), and the folders and the name beneath that folder.
struct OutputPlace {
  std::string base;
  std::string folders;  // '/'-separated, empty when the file goes into `base` itself
  std::string name;
};
OutputPlace PlaceOf(const std::string& outputFolder, const std::string& outputPath);

}  // namespace tessaro
