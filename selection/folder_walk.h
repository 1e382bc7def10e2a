#pragma once
// Turning a folder into the files below it, at every depth. Folders whose names begin with "." and this
// program's own temporary files are skipped silently. Symbolic links are never followed, to files or
// folders (a job must not read or wipe what lies outside the folder, and a link can lead back up the
// tree): each gets a progress line (2602). Pipes, sockets and devices, and paths over the system's
// length limit, get a problem line (2604, 2605). The walk reads folders by their paths and never
// changes the working directory.

#include <string>
#include <string_view>

namespace tessaro {

class UiSink;
class FileList;
class FileListView;
struct FilterSet;

struct FolderWalk {
  FileList* list = nullptr;           // receives the files
  FileListView* view = nullptr;       // each new node is handed to its adder; may be null
  UiSink* window = nullptr;           // status texts 2188 and 2189, skip lines, error boxes, pumping; may be null
  std::string folder;                 // the folder to walk
  bool sorted = false;                // passed to every list operation
  const FilterSet* filter = nullptr;  // when set, each file must match it (the working filter)
};

// Adds every regular file below walk.folder. 1 when the walk ran to its end, 0 when AbortRequested
// stopped it (what was added so far stays).
int AddFolderToList(FolderWalk& walk);

// True for a name this program gives its temporary files: "ksv" and six characters, with ".txt" for the
// working copy of a log.
bool IsProgramTempFileName(std::string_view name);

}  // namespace tessaro
