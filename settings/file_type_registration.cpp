/*
 * Makes the desktop open archives with the program, by writing class-root keys to the registry
 * store and, when no installed files declare the type, three files in the user's data folder.
 * RegisterFileType drives it: first the keys, then the check for installed files, the files
 * themselves, and last the two database tools. The contents come from the text functions here,
 * which just build strings. A key or file that cannot be written ends the run with 0, while a
 * tool's failure is ignored.
 */
#include "settings/file_type_registration.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

#include "platform/errors.h"
#include "platform/file_copy.h"
#include "platform/file_utils.h"
#include "platform/report.h"
#include "platform/user_folders.h"
#include "resources/message_ids.h"
#include "settings/registry_store.h"

extern char** environ;

namespace tessaro {
namespace {

// Replaces `path` with `content` (mode 0644: desktop tools read it), creating its folder.
int WriteDesktopFile(UiSink* owner, const std::string& path, const std::string& content) {
  // Reads errno when it is called, so it has to run straight after the step that failed.
  auto fail = [&] {
    return ReportFailure(owner, kMsgCreateFileWrite, "RegisterFileType()", {Arg(path), Arg(long{errno})});
  };
  if (!CreateFolderPath(path.substr(0, path.rfind('/')), 0700)) return fail();
  ReplacementFile file;
  if (!file.Open(path, 0644) || !file.file().Write(content.data(), content.size()) || !file.Commit()) return fail();
  return 1;
}

// Runs a desktop tool on `folder` when it is installed; its outcome does not matter to the set-up,
// which has written everything the desktop needs.
void RunDesktopTool(const char* tool, const std::string& folder) {
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return;
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // argv takes writable `char*`, so the strings are copied into buffers that live until the call
  // is done.
  std::string toolName = tool;
  std::string folderArg = folder;
  char* argv[] = {toolName.data(), folderArg.data(), nullptr};
  pid_t pid = 0;
  // A tool that cannot be started is skipped. Otherwise the wait, repeated when a signal
  // interrupts it, collects the child and lets one tool finish before the next starts.
  if (posix_spawnp(&pid, tool, &actions, nullptr, argv, environ) == 0) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  posix_spawn_file_actions_destroy(&actions);
}

// The actions both kinds of entry offer, at the end of the entry.
constexpr std::string_view kDesktopActions =
    "Actions=encrypt;wipe;\n"
    "\n"
    "[Desktop Action encrypt]\n"
    "Name=Encrypt with Tessaro\n"
    "Exec=tessaro -e %F\n"
    "\n"
    "[Desktop Action wipe]\n"
    "Name=Wipe with Tessaro\n"
    "Exec=tessaro -w %F\n";

// The installed icon, by the theme's name.
std::string IconLine() { return "Icon=" + std::string(kDesktopId) + "\n"; }

}  // namespace

// The extension's key names the class "Tessaro", which the other three entries describe. For
// "/opt/bin/tessaro" the command becomes `/opt/bin/tessaro -d "%1"`, where the quotes keep a file
// path with spaces in one piece.
std::vector<ClassRootEntry> FileTypeClassEntries(const std::string& programPath) {
  return {
      {std::string(kArchiveExtension), "Tessaro"},
      {"Tessaro", "Tessaro for Windows 98 File"},
      {"Tessaro\\shell\\open\\command", programPath + " -d \"%1\""},
      {"Tessaro\\DefaultIcon", programPath + ",0"},
  };
}

std::string MimePackagePath() { return DataHome() + "/mime/packages/tessaro-ksv98.xml"; }
std::string DesktopEntryPath() { return DataHome() + "/applications/tessaro-ksv98.desktop"; }
std::string EncryptEntryPath() { return DataHome() + "/applications/tessaro-encrypt.desktop"; }

std::string MimePackageXml() {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
         "  <mime-type type=\"" +
         std::string(kArchiveMimeType) +
         "\">\n"
         "    <comment>Tessaro for Windows 98 File</comment>\n"
         "    <glob pattern=\"*" +
         std::string(kArchiveExtension) +
         "\"/>\n"
         "  </mime-type>\n"
         "</mime-info>\n";
}

// kDesktopActions has to end both texts: its "Actions=" line still belongs to [Desktop Entry], but
// the groups it opens would swallow any key placed after it.
std::string DesktopEntryText(DesktopFiles files) {
  const std::string mimeType = "MimeType=" + std::string(kArchiveMimeType) + ";\n";
  // The installed entry is the program's menu item; the user's own only tells the desktop who opens
  // archives, since a program run from its build folder is no menu item.
  if (files == DesktopFiles::Installed) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Tessaro for Windows 98\n"
           "GenericName=File Encryption\n"
           "Comment=Encrypt, decrypt and wipe files\n" +
           IconLine() + "Exec=tessaro -d %f\n" + mimeType +
           "Terminal=false\n"
           "Categories=Qt;Utility;\n"
           "Keywords=encrypt;decrypt;wipe;archive;\n" +
           std::string(kDesktopActions);
  }
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Tessaro for Windows 98\n"
         "Comment=Decrypt Tessaro for Windows 98 archives\n"
         "Exec=tessaro -d %f\n" +
         mimeType +
         "Terminal=false\n"
         "NoDisplay=true\n" +
         std::string(kDesktopActions);
}

// %F hands the chosen files and folders to one run of the program, where the archive entry's %f
// takes a single file.
std::string EncryptEntryText(DesktopFiles files) {
  std::string text =
      "[Desktop Entry]\n"
      "Type=Application\n"
      "Name=Encrypt with Tessaro\n"
      "Comment=Encrypt files and folders with Tessaro for Windows 98\n";
  if (files == DesktopFiles::Installed) text += IconLine();
  text +=
      "Exec=tessaro -e %F\n"
      "MimeType=application/octet-stream;inode/directory;\n"
      "Terminal=false\n"
      "NoDisplay=true\n";
  return text;
}

std::string InstalledDesktopEntryName() { return "applications/" + std::string(kDesktopId) + ".desktop"; }
std::string InstalledEncryptEntryName() { return "applications/" + std::string(kDesktopId) + ".Encrypt.desktop"; }
std::string InstalledMimePackageName() { return "mime/packages/" + std::string(kDesktopId) + ".xml"; }

bool InstalledFilesDeclareType(const std::string& programPath) {
  std::vector<std::string> shareFolders;
  // PREFIX/bin/tessaro: the files installed with it are in PREFIX/share.
  const std::string folder = programPath.substr(0, programPath.rfind('/') + 1);
  // "/usr/bin/tessaro" gives the folder "/usr/bin/"; cutting 4 characters leaves "/usr/", so
  // "/usr/share" is searched first. The size test leaves out a bare "/bin/". A path without a
  // slash gives an empty folder, since npos + 1 wraps to 0, and adds nothing here.
  if (folder.size() > 5 && folder.ends_with("/bin/"))
    shareFolders.push_back(folder.substr(0, folder.size() - 4) + "share");
  for (std::string& dir : DataDirs()) shareFolders.push_back(std::move(dir));
  for (const std::string& share : shareFolders) {
    // Both files have to be in the same share folder; one here and the other elsewhere does not
    // count.
    if (FileExists(share + "/" + InstalledDesktopEntryName()) && FileExists(share + "/" + InstalledMimePackageName()))
      return true;
  }
  return false;
}

int RegisterFileType(UiSink* owner, const std::string& programPath) {
  for (const ClassRootEntry& entry : FileTypeClassEntries(programPath)) {
    RegKey key;
    if (!CreateRegKey(owner, &key, kRootClasses, entry.key)) return 0;
    // The result is kept so that the key is flushed on failure as well.
    const int ok = SetRegText(owner, key, kRootClasses, "", entry.value);
    key.Flush();
    if (!ok) return 0;
  }
  // Nothing is rolled back: a failure below leaves the keys and earlier files in place, and a
  // later call starts over from the keys.
  if (!InstalledFilesDeclareType(programPath)) {
    if (!WriteDesktopFile(owner, MimePackagePath(), MimePackageXml())) return 0;
    if (!WriteDesktopFile(owner, DesktopEntryPath(), DesktopEntryText())) return 0;
    if (!WriteDesktopFile(owner, EncryptEntryPath(), EncryptEntryText())) return 0;
    // The tools build their databases from the files, so they run after the writes; the first
    // takes the "mime" folder, not the "packages" folder inside it.
    RunDesktopTool("update-mime-database", DataHome() + "/mime");
    RunDesktopTool("update-desktop-database", DataHome() + "/applications");
  }
  // Clears a code that a tolerated failure above may have left, so that success reports none.
  LastErrorCode = 0;
  return 1;
}

}  // namespace tessaro
