// FileInFolder (platform/file_copy.h) on Win32: the file is built under a unique name in the folder
// held open by the caller and moved over its final name once complete.
// rand_s
#define _CRT_RAND_S
#include <cerrno>
#include <cstdlib>
#include <iterator>

#include "extractor/win32/win32_text.h"
#include "platform/file_copy.h"
#include "platform/temp_file.h"

namespace tessaro {
namespace {

// The full name of the folder behind a descriptor ("\\?\C:\..." form).
std::string FolderPathOf(int fd) {
  wchar_t buffer[MAX_PATH * 4];
  const DWORD n = GetFinalPathNameByHandleW(HandleOf(fd), buffer, static_cast<DWORD>(std::size(buffer)),
                                            FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (n == 0 || n >= std::size(buffer)) return {};
  return Narrow(std::wstring_view(buffer, n));
}

// "ksv" and six letters or digits, as the program's other temporary files.
std::string UniqueName() {
  static constexpr char kDigits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string name = "ksv";
  for (int i = 0; i < 6; ++i) {
    unsigned value = 0;
    if (rand_s(&value) != 0) value = GetTickCount() * 2654435761u + static_cast<unsigned>(i);
    name += kDigits[value % 36];
  }
  return name;
}

std::string Beside(const std::string& path, const std::string& name) {
  return path.substr(0, path.find_last_of('\\') + 1) + name;
}

}  // namespace

FileInFolder::~FileInFolder() { Drop(); }

void FileInFolder::Drop() {
  if (temporary_.empty()) return;
  const int e = errno;
  // What it held may be plaintext: it does not stay in the free clusters.
  if (file_.IsOpen()) OverwriteWithZeros(file_.fd());
  file_.Close();
  DeleteFileW(Widen(Beside(name_, temporary_)).c_str());
  temporary_.clear();
  errno = e;
}

bool FileInFolder::Open(const File& folder, const std::string& name) {
  Drop();
  folder_ = folder.fd();
  const std::string folderPath = FolderPathOf(folder_);
  // A name that would leave the folder or name a stream is no file name.
  if (folderPath.empty() || name.empty() || name.find_first_of("\\/:") != std::string::npos || name == "..") {
    errno = folderPath.empty() ? ENOENT : EINVAL;
    return false;
  }
  name_ = folderPath + "\\" + name;
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary_ = UniqueName();
    if (file_.Open(Beside(name_, temporary_), File::Mode::CreateNew)) return true;
    if (errno != EEXIST) break;
  }
  temporary_.clear();
  return false;
}

bool FileInFolder::Commit(mode_t /*newFileMode*/, bool flushNewFile) {
  if (!file_.IsOpen()) return false;
  const DWORD old = GetFileAttributesW(Widen(name_).c_str());
  const bool replaces = old != INVALID_FILE_ATTRIBUTES && !(old & FILE_ATTRIBUTE_DIRECTORY);
  if (((replaces || flushNewFile) && !file_.Sync()) || !file_.Close()) {
    Drop();
    return false;
  }
  // A link at the name is replaced as a link; a folder there makes the move fail.
  if (!MoveFileExW(Widen(Beside(name_, temporary_)).c_str(), Widen(name_).c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    FailWithLastError();
    Drop();
    return false;
  }
  temporary_.clear();
  return true;
}

}  // namespace tessaro
