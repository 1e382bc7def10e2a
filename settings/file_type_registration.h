#pragma once
// The registration of the archive file type ".ksv98": the four class-root keys of the registry store,
// and what the desktop reads, the freedesktop way: a shared-mime-info package and a .desktop entry under
// $XDG_DATA_HOME that opens such files with "tessaro -d", and a second entry, "Encrypt with Tessaro",
// that a file manager offers for any file or folder ("tessaro -e"). An installed program finds the
// same files under its install prefix (the build writes them from the texts below) and writes none.

#include <string>
#include <string_view>
#include <vector>

namespace tessaro {

class UiSink;

// Registered whatever "Extension Name" holds.
inline constexpr std::string_view kArchiveExtension = ".ksv98";
inline constexpr std::string_view kArchiveMimeType = "application/x-ksv98";

// The desktop's name of the program: its installed .desktop entry, icon and AppStream component.
inline constexpr std::string_view kDesktopId = "de.halvorn.Tessaro";

// Who the desktop files are for: the user's data folder, written at a first run, or an install
// prefix's share/ folder, whose entry the menus show with the program's icon.
enum class DesktopFiles { User, Installed };

struct ClassRootEntry {
  std::string key;    // path under HKEY_CLASSES_ROOT
  std::string value;  // the key's default text value
};

// The four class-root keys in the order they are written.
std::vector<ClassRootEntry> FileTypeClassEntries(const std::string& programPath);

std::string MimePackagePath();   // $XDG_DATA_HOME/mime/packages/tessaro-ksv98.xml
std::string DesktopEntryPath();  // $XDG_DATA_HOME/applications/tessaro-ksv98.desktop
std::string EncryptEntryPath();  // $XDG_DATA_HOME/applications/tessaro-encrypt.desktop
std::string MimePackageXml();
std::string DesktopEntryText(DesktopFiles files = DesktopFiles::User);
// Hidden from the menus; its types are every file (all binary types derive from
// application/octet-stream, text/plain from it as well) and folders.
std::string EncryptEntryText(DesktopFiles files = DesktopFiles::User);

// The installed files' names below a share/ folder.
std::string InstalledDesktopEntryName();  // applications/de.halvorn.Tessaro.desktop
std::string InstalledEncryptEntryName();  // applications/de.halvorn.Tessaro.Encrypt.desktop
std::string InstalledMimePackageName();   // mime/packages/de.halvorn.Tessaro.xml

// True when installed files already declare the archive type: the installed desktop entry and MIME
// package exist in the share/ folder beside the program's bin/ folder, or in one of the system's data
// folders ($XDG_DATA_DIRS).
bool InstalledFilesDeclareType(const std::string& programPath);

// Writes the class-root keys, then, unless installed files declare the type already, the three
// desktop files (each replaced whole, never half-written), and asks the desktop's tools, when
// installed, to take them in. Stops at the first failure after its
// message: 2034 or 2035 for a key, 2000 for a file ("RegisterFileType()"). 1 on success.
int RegisterFileType(UiSink* owner, const std::string& programPath);

}  // namespace tessaro
