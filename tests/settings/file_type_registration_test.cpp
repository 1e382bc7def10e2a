/*
 * Checks when the program counts as installed with its desktop files, and what registration writes
 * in that case. The installed state is derived from files on disk: a desktop entry and a MIME
 * package found together in one data folder. IsolatedHome redirects those folders to a temporary
 * directory, so the tests decide what is found. The last test compares the generated entry texts
 * without touching the disk.
 */
#include "settings/file_type_registration.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/settings/isolated_home.h"
#include "tests/support/recording_sink.h"

namespace tessaro {
namespace {

struct InstalledCase {
  const char* what;
  const char* program;               // below the test folder
  std::vector<std::string> written;  // files below the test folder
  bool declared;
};

// The two files count only as a pair from the same place. That place is either the share folder
// beside the program's bin folder or a system data folder.
TEST(FileTypeRegistrationTest, InstalledFilesDeclareTheTypeOnlyWhenEntryAndMimePackageAreBothThere) {
  const std::string entry = InstalledDesktopEntryName();
  const std::string mime = InstalledMimePackageName();
  // In the fourth row share/ does lie one level above the program, but its folder is not named
  // bin, so it is not looked at. In the last row both files exist, one in each place, and that is
  // still not a pair.
  const InstalledCase cases[] = {
      {"both beside bin/", "prefix/bin/tessaro", {"prefix/share/" + entry, "prefix/share/" + mime}, true},
      {"entry only", "prefix/bin/tessaro", {"prefix/share/" + entry}, false},
      {"MIME package only", "prefix/bin/tessaro", {"prefix/share/" + mime}, false},
      {"program not in a bin/ folder", "build/tessaro", {"share/" + entry, "share/" + mime}, false},
      {"both in a system data folder", "build/tessaro", {"system-data/" + entry, "system-data/" + mime}, true},
      {"split between the two places", "prefix/bin/tessaro", {"prefix/share/" + entry, "system-data/" + mime}, false},
  };
  for (const InstalledCase& c : cases) {
    // A new home for each row, so that files written for one case cannot satisfy the next. Their
    // content is a mere "x", as their presence is what counts here.
    test::IsolatedHome home;
    for (const std::string& name : c.written) home.dir().Write(name, "x");
    EXPECT_EQ(InstalledFilesDeclareType(home.dir().File(c.program)), c.declared) << c.what;
  }
}

TEST(FileTypeRegistrationTest, AnInstalledProgramWritesTheStoreKeysButNoDesktopFiles) {
  test::IsolatedHome home;
  home.dir().Write("system-data/" + InstalledDesktopEntryName(), DesktopEntryText(DesktopFiles::Installed));
  home.dir().Write("system-data/" + InstalledMimePackageName(), MimePackageXml());
  test::RecordingSink sink;
  // Registration still succeeds with 1. It just leaves out the user's own desktop files, since the
  // pair in system-data already declares the type.
  ASSERT_EQ(RegisterFileType(&sink, "/usr/bin/tessaro"), 1);
  // A stream that cannot be opened is not good, which here stands for a file that was never
  // written.
  EXPECT_FALSE(std::ifstream(MimePackagePath()).good());
  EXPECT_FALSE(std::ifstream(DesktopEntryPath()).good());
  EXPECT_FALSE(std::ifstream(EncryptEntryPath()).good());
}

// The installed entry is a menu item with the program's icon; both kinds open archives and carry the
// same actions.
TEST(FileTypeRegistrationTest, TheInstalledEntryIsShownInTheMenusTheUsersOwnIsNot) {
  const std::string user = DesktopEntryText(DesktopFiles::User);
  const std::string installed = DesktopEntryText(DesktopFiles::Installed);
  // The newlines on both sides make the search match a whole line. For the installed entry the
  // bare word is searched instead, so the key must be absent in any form.
  EXPECT_NE(user.find("\nNoDisplay=true\n"), std::string::npos);
  EXPECT_EQ(installed.find("NoDisplay"), std::string::npos);
  EXPECT_NE(installed.find("\nIcon=de.halvorn.Tessaro\n"), std::string::npos);
  EXPECT_NE(installed.find("\nCategories="), std::string::npos);
  for (const std::string* text : {&user, &installed}) {
    EXPECT_NE(text->find("\nExec=tessaro -d %f\n"), std::string::npos);
    EXPECT_NE(text->find("\nMimeType=application/x-ksv98;\n"), std::string::npos);
    EXPECT_NE(text->find("\n[Desktop Action encrypt]\nName=Encrypt with Tessaro\nExec=tessaro -e %F\n"),
              std::string::npos);
    EXPECT_NE(text->find("\n[Desktop Action wipe]\nName=Wipe with Tessaro\nExec=tessaro -w %F\n"), std::string::npos);
  }
  // The separate encrypt entry stays out of the menus even when installed, unlike the main one.
  EXPECT_NE(EncryptEntryText(DesktopFiles::Installed).find("\nNoDisplay=true\n"), std::string::npos);
}

}  // namespace
}  // namespace tessaro
