#pragma once
// The user's folders as the freedesktop base-directory rules name them.

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace tessaro {

// $HOME, else the home folder of the user's account entry.
std::string HomeFolder();
// $XDG_CONFIG_HOME when it is an absolute path, else ~/.config.
std::string ConfigHome();
// $XDG_DATA_HOME when it is an absolute path, else ~/.local/share.
std::string DataHome();
// $XDG_STATE_HOME when it is an absolute path, else ~/.local/state.
std::string StateHome();
// The absolute entries of a colon-separated folder list such as $PATH, in order (null: none).
std::vector<std::string> AbsoluteFolderList(const char* list);
// The system's data folders, most important first: the absolute entries of $XDG_DATA_DIRS, else
// /usr/local/share and /usr/share.
std::vector<std::string> DataDirs();
// $XDG_RUNTIME_DIR when it is an absolute path, else nothing.
std::optional<std::string> RuntimeFolder();

// Creates `path` and each missing parent with `mode`; true when it exists as a folder afterwards
// (errno set otherwise). Existing folders keep their permissions.
bool CreateFolderPath(const std::string& path, mode_t mode);

}  // namespace tessaro
