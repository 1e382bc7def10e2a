/*
 * Tests how a colon-separated folder list is read and how the system data folders are taken from
 * XDG_DATA_DIRS. The environment is shared by the whole process, so the test that changes it first
 * creates a guard object that restores it.
 */
#include "platform/user_folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace tessaro {
namespace {

using Folders = std::vector<std::string>;

TEST(UserFolders, AFolderListKeepsItsAbsoluteEntriesInOrder) {
  const struct {
    const char* list;
    Folders folders;
  } cases[] = {
      {nullptr, {}},
      {"", {}},
      {"/usr/bin", {"/usr/bin"}},
      {"/a:/b/c", {"/a", "/b/c"}},
      {"::/a::", {"/a"}},               // empty entries
      {"relative:/a:./b:~/c", {"/a"}},  // the base-directory rules ignore relative entries
      {"/with space:/x", {"/with space", "/x"}},
  };
  for (const auto& c : cases) EXPECT_EQ(AbsoluteFolderList(c.list), c.folders) << (c.list ? c.list : "(null)");
}

// Restores $XDG_DATA_DIRS after a test.
class DataDirsVariable {
 public:
  // Copies the text, since the pointer from getenv() may not survive the setenv() calls of the
  // test.
  DataDirsVariable() {
    if (const char* value = std::getenv("XDG_DATA_DIRS")) saved_ = value;
  }
  ~DataDirsVariable() {
    if (saved_) {
      ::setenv("XDG_DATA_DIRS", saved_->c_str(), 1);
    } else {
      ::unsetenv("XDG_DATA_DIRS");
    }
  }

 private:
  // Empty when the variable was not set, which the destructor must restore by unsetting it; an
  // empty value would be a different state.
  std::optional<std::string> saved_;
};

TEST(UserFolders, TheSystemDataFoldersFallBackToTheStandardOnesWhenNoneIsGiven) {
  DataDirsVariable restore;
  ::unsetenv("XDG_DATA_DIRS");
  EXPECT_EQ(DataDirs(), (Folders{"/usr/local/share", "/usr/share"}));
  ::setenv("XDG_DATA_DIRS", "relative/only", 1);
  // The list is given, but no entry survives the filter, so it counts as none.
  EXPECT_EQ(DataDirs(), (Folders{"/usr/local/share", "/usr/share"}));
  ::setenv("XDG_DATA_DIRS", "/opt/share:/usr/share", 1);
  EXPECT_EQ(DataDirs(), (Folders{"/opt/share", "/usr/share"}));
}

}  // namespace
}  // namespace tessaro
