/*
 * Works out how much of a stored name is dropped and where the entry is written. ComputeSkipCounts
 * gives each input a count of leading characters to drop, chosen by the folder mode.
 * EntryOutputPath takes such a count, removes that part, refuses an unsuitable remainder and joins
 * the rest to the output folder. PlaceOf splits a finished path into base, folders and file name.
 */
#include "archive/extract_path.h"

#include <algorithm>

#include "platform/ansi_text.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "platform/report.h"

namespace tessaro {
namespace {

// True when a segment of `path` (separated by '/' or '\') is "..".
bool HasParentSegment(std::string_view path) {
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = start;
    while (end < path.size() && !IsPathSeparator(path[end])) ++end;
    // Whole segments are compared, so a..b passes while a/../b is caught.
    if (path.substr(start, end - start) == "..") return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

uint32_t MaximalSkipCount(std::string_view name) {
  if (name.size() >= 2 && name[0] == '\\' && name[1] == '\\') return 2;
  return static_cast<uint32_t>(RootLength(name));
}

// Folders /a/bc and /a/bd share the text /a/b, which is cut to /a and ends as /a/, a count of 3.
// Unless the common part is a root, the cut is made even when the folders are identical, so files
// from one folder keep that folder's name.
std::optional<uint32_t> MinimalSkipCount(const std::vector<std::string_view>& names) {
  if (names.empty()) return std::nullopt;
  std::string common = RemoveFileSpec(names.front());
  for (size_t i = 1; i < names.size() && !common.empty(); ++i) {
    const std::string folder = RemoveFileSpec(names[i]);
    const auto mismatch = std::mismatch(common.begin(), common.end(), folder.begin(), folder.end());
    common.erase(mismatch.first, common.end());
  }
  if (common.empty()) return std::nullopt;
  // Cut back to a whole folder (a root stays a root) and end with a separator.
  std::string prefix = IsRootPath(common) ? common : RemoveFileSpec(common);
  AddBackslash(prefix);
  return static_cast<uint32_t>(prefix.size());
}

uint32_t SkipCountOf(uint32_t mode, std::string_view name, std::optional<uint32_t> minimal) {
  switch (mode) {
    // Without a common folder each name falls back to its own maximal count.
    case kFolderMinimal: return minimal ? *minimal : MaximalSkipCount(name);
    case kFolderNone: return static_cast<uint32_t>(FileNameOffset(name));
    case kFolderComplete: return 0;
    default: return MaximalSkipCount(name);
  }
}

void ComputeSkipCounts(uint32_t mode, std::vector<OutputGroup>& groups) {
  std::optional<uint32_t> minimal;
  if (mode == kFolderMinimal) {
    std::vector<std::string_view> names;
    for (const auto& g : groups) {
      for (const auto& in : g.inputs) names.emplace_back(in.szPath);
    }
    // The count is taken over the inputs of all groups together, so they are cut at the same
    // place.
    minimal = MinimalSkipCount(names);
  }
  for (auto& g : groups) {
    for (auto& in : g.inputs) in.skipCount = SkipCountOf(mode, in.szPath, minimal);
  }
}

std::optional<std::string> EntryOutputPath(UiSink* owner, std::string_view operation, const std::string& outputFolder,
                                           std::string_view name, uint32_t skipCount, uint32_t mode) {
  // A count past the end would make substr throw; clamped, it leaves an empty rest, which is
  // refused below.
  const std::string_view rest = name.substr(std::min<size_t>(skipCount, name.size()));
  int refusal = 0;
  // Only the kept part is checked, since a parent segment in the dropped part does not reach the
  // output path.
  if (HasParentSegment(rest)) {
    refusal = kMsgDotDotFolder;
  } else if (rest.empty() || IsPathSeparator(rest.back()) || (mode != kFolderComplete && RootLength(rest) > 0)) {
    refusal = kMsgOutsideOutputFolder;
  }
  std::optional<std::string> path;
  if (!refusal) {
    path = CombinePath(outputFolder, AnsiNameToUtf8(rest));
    if (!path) refusal = kMsgOutsideOutputFolder;
  }
  if (refusal) {
    // The entry is skipped and the job goes on, so the failure code stays what it was.
    const uint32_t saved = LastErrorCode;
    ReportFailure(owner, refusal, operation, {Arg(AnsiNameToUtf8(name))});
    LastErrorCode = saved;
    return std::nullopt;
  }
  return path;
}

OutputPlace PlaceOf(const std::string& outputFolder, const std::string& outputPath) {
  OutputPlace place;
  std::string prefix = outputFolder;
  // The closing separator keeps /outer/b from matching the folder /out: it gets base /, folders
  // outer and name b, while /out/a/b gets base /out, folders a and name b.
  if (prefix.empty() || prefix.back() != '/') prefix += '/';
  std::string_view rest = outputPath;
  if (!outputFolder.empty() && rest.substr(0, prefix.size()) == prefix) {
    place.base = outputFolder;
    rest.remove_prefix(prefix.size());
  } else {
    place.base = "/";
    while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
  }
  const size_t slash = rest.rfind('/');
  if (slash != std::string_view::npos) {
    place.folders = std::string(rest.substr(0, slash));
    rest.remove_prefix(slash + 1);
  }
  place.name = std::string(rest);
  return place;
}

}  // namespace tessaro
