#pragma once
// Registry export files (".reg", REGEDIT4 format): the export of a key with its subkeys from the
// registry store and the import of such a file into it. The codec sits with the store rather than with
// the registry view because it reads and writes the store's keys and typed values directly, below the
// view's dialog; the view and tessaro-regedit are only its callers.
//
// Layout of a file, every line ended by CR LF:
//   REGEDIT4
//   (blank line)
//   [HKEY_CURRENT_USER\Software\Halvorn GmbH]     one block per key, parents before children
//   "Name"="text"                                  text; \ and " escaped by a backslash
//   "Number"=dword:0000001e                        32-bit number, eight lowercase hex digits
//   "Date"=hex:d5,07,0c,00                         binary; long lists go on over lines ending in "\"
//   @="text"                                       the key's default value
//   (blank line)
// A text the string form cannot carry exactly (a line break, no terminating zero, bytes after it) is
// written as hex(1):.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/registry_db.h"

namespace tessaro {

struct RegFileKey {
  std::string path;  // full path, starting with HKEY_CURRENT_USER or HKEY_CLASSES_ROOT
  std::vector<RegValue> values;
  bool operator==(const RegFileKey&) const = default;
};

// The text of an export file holding `keys` in their order.
std::string FormatRegFile(const std::vector<RegFileKey>& keys);

// Parses a whole file. Nothing for a malformed file, with `error` saying where and what ("line 7:
// ...").  Hive names are given their canonical spelling.
std::optional<std::vector<RegFileKey>> ParseRegFile(std::string_view text, std::string* error);

// Checks a key path for an export or an import: a known hive first, no empty part. The path with the
// hive's canonical spelling, or nothing.
std::optional<std::string> CanonicalRegKeyPath(std::string_view path);

// Writes the key at `keyPath` and every key below it to `filePath`. The file is replaced only when
// complete (a new one gets mode 0600). 0 with `error` set on failure.
int ExportRegistryKey(const std::string& keyPath, const std::string& filePath, std::string* error);

// Import files larger than this are refused: the whole store of this program is far smaller.
inline constexpr uint64_t kMaxRegFileSize = 64ull << 20;

// Refuses anything but a regular file of at most kMaxRegFileSize bytes. Reads and checks the whole file first, then
// creates or replaces its keys and values in one transaction; nothing else in the store is touched. A malformed or
// unreadable file changes nothing. 0 with `error` set on failure.
int ImportRegistryFile(const std::string& filePath, std::string* error);

}  // namespace tessaro
