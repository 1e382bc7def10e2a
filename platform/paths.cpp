/*
 * Splits and joins paths as plain bytes without asking the file system, so ".." is resolved by
 * text alone, whatever links the path may hold. RootLength settles where the root ends, and the
 * routines that test, cut or replace a root build on it. CombinePath chooses which argument
 * supplies the root, collects segments through AppendSegments and joins them with '/' behind the
 * result of NativeRoot.
 */
#include "platform/paths.h"

#include <vector>

namespace tessaro {
namespace {

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool HasDrive(std::string_view path) { return path.size() >= 2 && IsDriveLetter(path[0]) && path[1] == ':'; }

bool IsSharePath(std::string_view path) { return path.size() >= 2 && path[0] == '\\' && path[1] == '\\'; }

// End of the path component that starts at `pos`.
size_t ComponentEnd(std::string_view path, size_t pos) {
  while (pos < path.size() && !IsPathSeparator(path[pos])) ++pos;
  return pos;
}

size_t LastSeparator(std::string_view path) {
  // i runs one ahead of the index tested, so the unsigned counter can stop at 0 without wrapping.
  for (size_t i = path.size(); i > 0; --i) {
    if (IsPathSeparator(path[i - 1])) return i - 1;
  }
  return std::string_view::npos;
}

// The separator a path is written with: '\\' for a path with backslashes only, else '/'.
char SeparatorOf(std::string_view path) {
  const bool backslashesOnly = path.find('/') == std::string_view::npos && path.find('\\') != std::string_view::npos;
  return backslashesOnly ? '\\' : '/';
}

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Splits what follows the root into segments, resolving "." and "..". A ".." at the root is dropped;
// one at the start of a relative path is kept.
void AppendSegments(std::string_view text, bool rooted, std::vector<std::string_view>& segments) {
  size_t pos = 0;
  while (pos <= text.size()) {
    const size_t end = ComponentEnd(text, pos);
    const std::string_view part = text.substr(pos, end - pos);
    if (part == "..") {
      // A kept ".." is not cancelled by the next one: "../.." stays two segments, while "a/.."
      // leaves none.
      if (!segments.empty() && segments.back() != "..") {
        segments.pop_back();
      } else if (!rooted) {
        segments.push_back(part);
      }
    } else if (!part.empty() && part != ".") {
      segments.push_back(part);
    }
    pos = end + 1;
  }
}

// The native root of `path` ("/" or "/server/share/"), empty for a relative path.
std::string NativeRoot(std::string_view path) {
  // A drive root loses its letter here: "C:\" and "D:\" both become "/".
  if (!IsSharePath(path)) return RootLength(path) > 0 ? "/" : "";
  std::vector<std::string_view> parts;
  AppendSegments(path.substr(0, RootLength(path)), true, parts);
  std::string root = "/";
  for (auto p : parts) {
    root.append(p);
    root += '/';
  }
  return root;
}

}  // namespace

bool IsPathSeparator(char c) { return c == '/' || c == '\\'; }

size_t RootLength(std::string_view path) {
  if (IsSharePath(path)) {
    // The search starts behind the two leading backslashes. In "\\srv\pub\x" the server ends at 5
    // and the share at 9, which is the root length; with no share name the whole text is the root.
    const size_t server = ComponentEnd(path, 2);
    if (server >= path.size()) return server;
    return ComponentEnd(path, server + 1);
  }
  if (HasDrive(path)) return path.size() > 2 && IsPathSeparator(path[2]) ? 3 : 2;
  if (!path.empty() && IsPathSeparator(path[0])) return 1;
  return 0;
}

bool IsRootPath(std::string_view path) {
  const size_t root = RootLength(path);
  if (root == 0) return false;
  if (root == path.size()) return true;
  // The root length of a share leaves out the separator after it, while that of "C:\" includes it,
  // so only a share needs this second test.
  return IsSharePath(path) && root + 1 == path.size() && IsPathSeparator(path.back());
}

std::string StripToRoot(std::string_view path) { return std::string(path.substr(0, RootLength(path))); }

std::optional<std::string> CombinePath(std::string_view folder, std::string_view relative) {
  if (folder.empty() && relative.empty()) return std::string();
  const size_t relRoot = RootLength(relative);
  std::string_view rootSource;  // the path whose root the result takes
  // Views into folder and relative, not copies: both must stay alive until the result is joined.
  std::vector<std::string_view> segments;
  if (relRoot > 1 || (relRoot == 1 && RootLength(folder) == 0)) {
    // A drive, a share, or an absolute path against a relative folder: the relative path stands alone.
    rootSource = relative;
    AppendSegments(relative.substr(relRoot), true, segments);
  } else {
    rootSource = folder;
    const bool rooted = RootLength(folder) > 0;
    // A relative path with a single leading separator skips the folder's segments but keeps its
    // root: "\x" against "C:\a\b" gives "/x".
    if (relRoot == 0) AppendSegments(folder.substr(RootLength(folder)), rooted, segments);
    // Going into the same vector lets a leading ".." remove folder segments: "/a/b" with "../c"
    // gives "/a/c".
    AppendSegments(relative.substr(relRoot), rooted, segments);
  }

  std::string result = NativeRoot(rootSource);
  for (size_t i = 0; i < segments.size(); ++i) {
    if (i > 0) result += '/';
    result.append(segments[i]);
  }
  // The trailing separator is judged on the last text that was given; both being empty was handled
  // at the top, so back() has a character to read.
  const std::string_view last = relative.empty() ? folder : relative;
  if (!segments.empty() && IsPathSeparator(last.back())) result += '/';
  // A share root written as "/server/share/" loses its separator when nothing follows it.
  if (segments.empty() && result.size() > 1 && result.back() == '/') result.pop_back();
  if (result.size() > kMaxPathLength) return std::nullopt;
  return result;
}

std::string RemoveFileSpec(std::string_view path) {
  const size_t root = RootLength(path);
  const size_t sep = LastSeparator(path);
  // A last separator inside the root must stay: in "C:\a" it is at 2 and the root length is 3, so
  // "C:\" is returned.
  if (sep == std::string_view::npos || sep < root) return std::string(path.substr(0, root));
  return std::string(path.substr(0, sep));
}

bool AddBackslash(std::string& path) {
  if (path.empty() || IsPathSeparator(path.back())) return true;
  if (path.size() + 1 > kMaxPathLength) return false;
  path += SeparatorOf(path);
  return true;
}

size_t FileNameOffset(std::string_view path) {
  for (size_t i = path.size(); i > 0; --i) {
    const char c = path[i - 1];
    // i is already one past the separator, so "a/b" gives 2. The colon makes "C:a.txt" yield
    // "a.txt".
    if (IsPathSeparator(c) || c == ':') return i;
  }
  return 0;
}

std::string_view FindFileName(std::string_view path) { return path.substr(FileNameOffset(path)); }

std::string_view FindExtension(std::string_view path) {
  const size_t nameStart = FileNameOffset(path);
  const size_t dot = path.rfind('.');
  // A dot before the name belongs to a folder, as in "/a.d/file". The empty view still points at
  // the end of path, so its position can be used as an offset.
  if (dot == std::string_view::npos || dot < nameStart) return path.substr(path.size());
  return path.substr(dot);
}

size_t FindTextNoCase(std::string_view text, std::string_view what) {
  if (what.size() > text.size()) return std::string_view::npos;
  // An empty what matches at 0, even in an empty text.
  for (size_t i = 0; i + what.size() <= text.size(); ++i) {
    size_t k = 0;
    while (k < what.size() && AsciiLower(text[i + k]) == AsciiLower(what[k])) ++k;
    if (k == what.size()) return i;
  }
  return std::string_view::npos;
}

std::string ShortenPathForDisplay(std::string_view path, size_t limit) {
  if (path.size() < limit) return std::string(path);
  const std::string_view name = FindFileName(path);
  const std::string_view folder = path.substr(0, path.size() - name.size());
  // The 3 leaves room for ".." and a separator. With limit 50 and a 10-character name, 37
  // characters of folder may stay, so the result has at most 50. A name longer than 44 characters
  // still leaves 3, enough for "C:\", and the result may then exceed the limit.
  const size_t keep = limit >= name.size() + 6 ? limit - name.size() - 3 : 3;
  const std::string_view kept = folder.substr(0, keep);
  const size_t sep = LastSeparator(kept);
  // Cutting at a separator keeps whole characters: separators never occur inside a UTF-8 sequence.
  std::string shortened(sep == std::string_view::npos ? std::string_view() : kept.substr(0, sep + 1));
  shortened += "..";
  shortened += SeparatorOf(path);
  shortened.append(name);
  return shortened;
}

}  // namespace tessaro
