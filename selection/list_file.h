#pragma once
// List files (".enc", ".dec", ".wip"): one full path per line, each ended by a line feed, nothing else.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tessaro {

class UiSink;
class FileList;
class FileListView;

// Writes every path of `list` in list order, each followed by "\n". 1, or 0 after reporting 2000 or
// 2001 with "SaveListToFile()".
int SaveListToFile(UiSink* owner, const std::string& fileName, const FileList& list);

// Merges the existing files named in `fileName` into `list` and rebuilds `view` from the whole list.
// 1 when the view shows the merged list; 0 when the file cannot be read, no listed file exists (after an
// information box), or the user aborted. `confirmCancel` is the active wizard's running "Confirm
// Cancel" setting (updated by the question); null means an abort request ends the loop at once.
int GetListFromFile(UiSink* owner, FileListView* view, const std::string& fileName, FileList& list, bool sorted,
                    bool* confirmCancel);

// Line rules of list files: a line ends at "\n", "\r" or "\r\n", or at the end of the text; at most 259
// characters are kept (the rest of the line is skipped); trailing blanks are removed. Reads the line at
// `*pos` and moves `*pos` behind it; nothing at the end of the text.
std::optional<std::string> ReadListLine(std::string_view text, size_t* pos);

}  // namespace tessaro
