#pragma once
// Folders reached beneath a base folder without following symbolic links, so that a link planted
// among the folders of an output cannot send a write elsewhere (FileInFolder, platform/file_copy.h,
// puts a file into such a folder).

#include <string>
#include <string_view>

#include "platform/file.h"

namespace tessaro {

struct BeneathFolder {
  enum class Status {
    Opened,   // `folder` is open
    Missing,  // a folder does not exist (only without `create`)
    Link,     // a folder on the way is a symbolic link
    Failed,   // a folder could not be opened or made (errno in `error`), or is no folder
  };
  Status status = Status::Failed;
  File folder;
  std::string reached;  // the path up to the folder that stopped the walk, or of the opened folder
  int error = 0;
};

// Opens `base` (links in it are followed: the caller named it), then each folder of `relative`
// ('/'-separated; empty and "." parts are passed over) beneath it without following a link. With
// `create` missing folders are made (mode 0777 less the umask), `base` included.
BeneathFolder OpenFolderBeneath(const std::string& base, std::string_view relative, bool create);

}  // namespace tessaro
