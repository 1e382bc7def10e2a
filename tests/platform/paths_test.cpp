/*
 * Checks the path functions, which work on text alone and accept native names as well as Windows
 * names with drives and shares. Most tests walk a table of cases and print the failing path. Root
 * detection comes first because the later rules build on the same idea: removing, climbing and
 * shortening all stop at the root.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/paths.h"

namespace tessaro {
namespace {

TEST(Paths, RootsOfNativeAndWindowsNames) {
  struct Case {
    const char* path;
    // Number of leading characters that form the root. For "\\server\share" that is 2 + 6 + 1 + 5
    // = 14; a separator after the share is not counted, whereas the one in "C:\" is, giving 3.
    size_t rootLength;
    // True when nothing but the root, or a share root with its closing separator, is there. An
    // empty path is no root.
    bool isRoot;
  };
  const Case cases[] = {
      {"", 0, false},
      {"a/b", 0, false},
      {"/", 1, true},
      {"/home/u", 1, false},
      {"\\dir", 1, false},
      {"C:\\", 3, true},
      {"c:/x", 3, false},
      {"C:", 2, true},
      {"C:a.txt", 2, false},
      {"\\\\server\\share", 14, true},
      {"\\\\server\\share\\", 14, true},
      {"\\\\server\\share\\dir\\a", 14, false},
      {"\\\\server", 8, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RootLength(c.path), c.rootLength) << c.path;
    EXPECT_EQ(IsRootPath(c.path), c.isRoot) << c.path;
    EXPECT_EQ(StripToRoot(c.path), std::string(c.path).substr(0, c.rootLength)) << c.path;
  }
}

TEST(Paths, FileNameAndExtension) {
  struct Case {
    const char* path;
    const char* name;
    // Includes the dot and starts at the last one in the file name, so ".profile" is all
    // extension. The dot in "/dir.d/file" belongs to a folder and does not count.
    const char* extension;
  };
  const Case cases[] = {
      {"C:\\dir\\a.txt", "a.txt", ".txt"},
      {"/home/u/archive.tar.gz", "archive.tar.gz", ".gz"},
      {"C:a.txt", "a.txt", ".txt"},
      {"\\\\server\\share\\report", "report", ""},
      {"/dir.d/file", "file", ""},
      {"/dir/", "", ""},
      {"name", "name", ""},
      {".profile", ".profile", ".profile"},
      {"mixed/dir\\x.y", "x.y", ".y"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FindFileName(c.path), c.name) << c.path;
    EXPECT_EQ(FindExtension(c.path), c.extension) << c.path;
    // The name is always the tail of the path, so its offset is the difference of the lengths: 7 -
    // 5 = 2 for "C:a.txt".
    EXPECT_EQ(FileNameOffset(c.path), std::string(c.path).size() - std::string(c.name).size()) << c.path;
  }
}

// Cuts the last part and the separator before it, unless that separator belongs to the root: "/a"
// becomes "/", not an empty path. With a closing separator only that is cut, so "/a/b/" gives
// "/a/b".
TEST(Paths, RemoveFileSpecKeepsTheRoot) {
  const std::pair<const char*, const char*> cases[] = {
      {"/a/b", "/a"},
      {"/a", "/"},
      {"/", "/"},
      {"/a/b/", "/a/b"},
      {"a", ""},
      {"a/b", "a"},
      {"C:\\a", "C:\\"},
      {"C:\\", "C:\\"},
      {"C:\\dir\\a.txt", "C:\\dir"},
      {"\\\\srv\\share\\a", "\\\\srv\\share"},
      {"\\\\srv\\share", "\\\\srv\\share"},
  };
  for (const auto& [path, expected] : cases) EXPECT_EQ(RemoveFileSpec(path), expected) << path;
}

TEST(Paths, AddBackslashUsesThePathsOwnSeparator) {
  const std::pair<std::string, std::string> cases[] = {
      {"/a", "/a/"},   {"/a/", "/a/"}, {"C:\\dir", "C:\\dir\\"},      {"C:\\dir\\", "C:\\dir\\"},
      {"rel", "rel/"}, {"", ""},       {"mixed\\a/b", "mixed\\a/b/"},
  };
  // path is taken by value because AddBackslash() changes its argument in place.
  for (auto [path, expected] : cases) {
    EXPECT_TRUE(AddBackslash(path));
    EXPECT_EQ(path, expected);
  }
  // One character below the limit leaves room for the separator. At the limit the call must fail
  // and leave the text as it was.
  std::string longest(kMaxPathLength - 1, 'x');
  EXPECT_TRUE(AddBackslash(longest));
  std::string tooLong(kMaxPathLength, 'x');
  EXPECT_FALSE(AddBackslash(tooLong));
  EXPECT_EQ(tooLong.size(), kMaxPathLength);
}

// Both separators are accepted and '/' comes out. A ".." removes the folder before it: "/out" with
// "../../../x" loses "out" and then has nothing left to remove, giving "/x". A relative path has
// no root to stop at, so surplus ".." parts stay: "rel" with "../../x" gives "../x".
TEST(Paths, CombinePathGivesCanonicalNativePaths) {
  struct Case {
    const char* folder;
    const char* relative;
    const char* expected;
  };
  const Case cases[] = {
      {"/out", "dir\\a.txt", "/out/dir/a.txt"},
      {"/out/", "dir/a.txt", "/out/dir/a.txt"},
      {"/out", "\\dir\\a.txt", "/dir/a.txt"},  // from the folder's root
      {"/out", "/abs/a.txt", "/abs/a.txt"},
      {"/out", "C:\\dir\\a.txt", "/dir/a.txt"},  // a drive root replaces the folder
      {"/out", "\\\\srv\\share\\a.txt", "/srv/share/a.txt"},
      {"/out", "./x/./y", "/out/x/y"},
      {"/out/sub", "../x", "/out/x"},
      {"/out", "../../../x", "/x"},                 // never above the root
      {"\\\\srv\\share", "..\\x", "/srv/share/x"},  // nor above a share
      {"/out", "a//b", "/out/a/b"},
      {"/out", "dir/", "/out/dir/"},
      {"/out", "", "/out"},
      {"/", "", "/"},
      {"", "a/b", "a/b"},
      {"rel", "x", "rel/x"},
      {"../rel", "../x", "../x"},
      {"rel", "../../x", "../x"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CombinePath(c.folder, c.relative), std::optional<std::string>(c.expected))
        << c.folder << " + " << c.relative;
  }
  // A result that is too long gives no value at all instead of a cut path.
  EXPECT_FALSE(CombinePath("/out", std::string(kMaxPathLength, 'x')));
}

TEST(Paths, FindTextNoCase) {
  struct Case {
    const char* text;
    const char* what;
    // Byte offset of the first match, or npos. An empty search text is found at 0.
    size_t expected;
  };
  const Case cases[] = {
      {"Archive.KSV98", "ksv98", 8},
      {"abc", "", 0},
      {"abc", "abcd", std::string_view::npos},
      {"\xC3\x84rger", "\xC3\xA4", std::string_view::npos},  // no folding beyond ASCII
      {"xxAbAb", "abab", 2},
  };
  for (const auto& c : cases) EXPECT_EQ(FindTextNoCase(c.text, c.what), c.expected) << c.text;
}

TEST(Paths, ShortenPathForDisplay) {
  struct Case {
    std::string path;
    std::string expected;
  };
  // 44 letters and the ".txt" added below make a name of 48 characters.
  const std::string name48(44, 'n');
  const Case cases[] = {
      // Shorter than the limit: unchanged.
      {"C:\\Program Files\\Common\\Vendor\\Product\\x\\a.txt", "C:\\Program Files\\Common\\Vendor\\Product\\x\\a.txt"},
      // A long path in a deep folder keeps the leading folders that fit.
      {"C:\\Program Files\\Common Files\\Vendor\\Product\\Sub\\report.doc",
       "C:\\Program Files\\Common Files\\Vendor\\..\\report.doc"},
      {"/home/user/projects/archive/deeply/nested/folder/report.doc",
       "/home/user/projects/archive/deeply/../report.doc"},
      // A file name of 48 characters leaves only the root.
      {"C:\\somewhere\\" + name48 + ".txt", "C:\\..\\" + name48 + ".txt"},
      {"/somewhere/" + name48 + ".txt", "/../" + name48 + ".txt"},
      // No separator in the kept part.
      {std::string(60, 'f'), "../" + std::string(60, 'f')},
  };
  // In the first shortened case the root and folders up to "Vendor\" take 37 characters, "..\" 3
  // and the name 10, exactly 50; "Product\" would not fit. The limit is no guarantee, as the file
  // name is never cut: with a name of 48 the result is 3 + 3 + 48 = 54.
  for (const auto& c : cases) EXPECT_EQ(ShortenPathForDisplay(c.path, 50), c.expected) << c.path;
  // 49 characters are one below the limit, so nothing is replaced.
  const std::string path49 = "/" + std::string(48, 'p');
  EXPECT_EQ(ShortenPathForDisplay(path49, 50), path49);
}

}  // namespace
}  // namespace tessaro
