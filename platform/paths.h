#pragma once
// Path routines. Paths this program makes are native POSIX paths, but entry names read from archives
// made on Windows use backslashes, drive prefixes ("C:\") and shares ("\\server\share"); every routine
// here understands both forms: '/' and '\' are separators, and a root is "/", "\", "C:\", "C:" or
// "\\server\share". Scanning bytes is safe for UTF-8 and Windows-1252 names: neither separator byte
// occurs inside a multi-byte UTF-8 character.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tessaro {

// The longest path the routines build (the system's own limit, PATH_MAX less its terminator).
inline constexpr size_t kMaxPathLength = 4095;

bool IsPathSeparator(char c);

// Length of the root prefix of `path`: 1 for "/x" or "\x", 3 for "C:\x", 2 for "C:x", the length of
// "\\server\share" for a share path, 0 for a relative path.
size_t RootLength(std::string_view path);

// True for a path that is nothing but a root ("/", "C:\", "\\server\share", with or without a
// trailing separator for a share).
bool IsRootPath(std::string_view path);

// The root prefix of `path` ("C:\", "/", "\\server\share"), empty for a relative path.
std::string StripToRoot(std::string_view path);

// Combines a folder and a relative path into one canonical native path: '/' separators, "." and ".."
// segments resolved (".." never climbs above a root), repeated separators merged. A relative path that
// starts with one separator is taken from the folder's root; one with a drive or share root replaces
// the folder. Drive roots become "/" and "\\server\share" becomes "/server/share", since Linux has one
// tree. A trailing separator is kept. Nothing when the result is longer than kMaxPathLength.
std::optional<std::string> CombinePath(std::string_view folder, std::string_view relative);

// `path` cut at its last separator, keeping a root ("/a/b" -> "/a", "/a" -> "/", "C:\a" -> "C:\",
// "a" -> "").
std::string RemoveFileSpec(std::string_view path);

// Appends a separator unless `path` is empty or already ends with one: '\' when the path uses only
// backslashes, else '/'. False (path unchanged) when the result would exceed kMaxPathLength.
bool AddBackslash(std::string& path);

// Offset of the file-name part: the text after the last separator or colon.
size_t FileNameOffset(std::string_view path);
// The file-name part, a view into `path` ("C:\dir\a.txt" -> "a.txt").
std::string_view FindFileName(std::string_view path);
// The last dot-part of the file name with its dot (".txt"), or an empty view at the end of `path`.
std::string_view FindExtension(std::string_view path);

// Position of `what` in `text` ignoring ASCII case, or npos; bytes above 127 compare exactly.
size_t FindTextNoCase(std::string_view text, std::string_view what);

// Shortens a long path for a progress line: a path shorter than `limit` is returned unchanged; else
// the folder is cut to fit (at a separator) and "..", a separator and the file name follow it
// ("C:\Program Files\..\report.doc").
std::string ShortenPathForDisplay(std::string_view path, size_t limit = 50);

}  // namespace tessaro
