// File identities (platform/file_identity.h) on Win32: the volume serial number and the file index.
#include "extractor/win32/win32_text.h"
#include "platform/file_identity.h"

namespace tessaro {

std::optional<FileIdentity> IdentityOf(const std::string& path, bool followLink) {
  // Without the backup flag a folder could not be opened. The second flag opens a link itself
  // instead of its target.
  const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (followLink ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
  // Asks only for attributes and shares everything, so a file in use elsewhere can usually still
  // be identified.
  const HANDLE h = CreateFileW(Widen(path).c_str(), FILE_READ_ATTRIBUTES,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, flags,
                               nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION about{};
  const bool ok = GetFileInformationByHandle(h, &about) != 0;
  CloseHandle(h);
  if (!ok) return std::nullopt;
  // The high half is widened before the shift: high 1 and low 5 give 4294967301.
  return FileIdentity{about.dwVolumeSerialNumber,
                      (static_cast<uint64_t>(about.nFileIndexHigh) << 32) | about.nFileIndexLow};
}

}  // namespace tessaro
