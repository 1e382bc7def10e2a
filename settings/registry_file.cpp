/*
 * Writes a registry key and everything below it to a REGEDIT4 text file, and reads such a file
 * back into the per-user database. Export goes from the canonical path through the database rows
 * to a list of keys, then to text and to disk. Import runs the other way: the whole text is parsed
 * into the same kind of list before the database is opened, and is then written in one
 * transaction. The writing and parsing helpers mirror each other, so a change to quoting, hex
 * lists or line handling on one side needs its counterpart on the other. Both entry points return
 * 1 on success, or 0 with a message in *error.
 */
#include "settings/registry_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/file.h"
#include "platform/file_copy.h"
#include "platform/hex.h"
#include "settings/registry_store.h"

namespace tessaro {
namespace {

constexpr std::string_view kHeader = "REGEDIT4";
constexpr std::string_view kEol = "\r\n";
// A hex list goes on over a new line once its line reaches this column.
constexpr size_t kHexWrapColumn = 76;

// Folds ASCII letters and compares other bytes exactly, so the result does not depend on the
// locale. It serves to recognise the hive name.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto fold = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; };
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

// The inverse of ReadQuoted: C:\a"b comes out as "C:\\a\"b". Line breaks pass through unescaped,
// so callers must keep them out of the text.
std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  out += '"';
  return out;
}

// A lone CR counts too: the parser strips CR at line ends, so text holding one could not be relied
// on to come back unchanged.
bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// A text value fits the string form when it is one zero-terminated line.
bool FitsStringForm(const std::vector<uint8_t>& data) {
  // Empty data has no terminating zero and goes out as a hex list instead, because the string form
  // would read back as one zero byte.
  if (data.empty() || data.back() != 0) return false;
  const std::string_view text(reinterpret_cast<const char*>(data.data()), data.size() - 1);
  return text.find('\0') == std::string_view::npos && !HasLineBreak(text);
}

// The column counts the prefix, two digits per byte and the comma. With the 8-character prefix
// "a"=hex: the first line takes 23 bytes (8 + 23 * 3 = 77, the first sum to reach 76), and each
// full continuation line takes 25 (2 + 25 * 3 = 77).
void AppendHex(std::string& out, std::string_view prefix, const std::vector<uint8_t>& data) {
  static constexpr char kDigits[] = "0123456789abcdef";
  size_t column = prefix.size();
  out += prefix;
  for (size_t i = 0; i < data.size(); ++i) {
    out += kDigits[data[i] >> 4];
    out += kDigits[data[i] & 0x0f];
    column += 2;
    // Leaving before the comma and the wrap test means the list never ends in a comma or in a
    // backslash with nothing after it; the parser rejects both.
    if (i + 1 == data.size()) break;
    out += ',';
    ++column;
    if (column >= kHexWrapColumn) {
      out += "\\";
      out += kEol;
      out += "  ";
      column = 2;
    }
  }
}

void AppendValue(std::string& out, const RegValue& value) {
  // The default value is a bare @, while a value really named "@" is written in quotes, so the two
  // stay distinct.
  const std::string name = value.name.empty() ? "@" : Quoted(value.name);
  const std::string prefix = name + "=";
  // Picks the readable form when the data fits it, else a hex list. Text {41 00} becomes "A", but
  // text without its final zero, with an inner zero or with a line break becomes hex(1): so that
  // its exact bytes survive.
  if (value.type == RegType::Text && FitsStringForm(value.data)) {
    out += prefix;
    out += Quoted(std::string_view(reinterpret_cast<const char*>(value.data.data()), value.data.size() - 1));
  } else if (value.type == RegType::Number && value.data.size() == 4) {
    char digits[9];
    // Stored little-endian, printed as a plain number: bytes 10 00 00 00 give dword:00000010.
    // Widening to uint32_t first keeps the shift by 24 from running into the sign bit of an int.
    const uint32_t n = uint32_t{value.data[0]} | uint32_t{value.data[1]} << 8 | uint32_t{value.data[2]} << 16 |
                       uint32_t{value.data[3]} << 24;
    std::snprintf(digits, sizeof digits, "%08x", n);
    out += prefix + "dword:" + digits;
  } else if (value.type == RegType::Binary) {
    AppendHex(out, prefix + "hex:", value.data);
  } else {
    AppendHex(out, prefix + "hex(" + std::to_string(static_cast<uint32_t>(value.type)) + "):", value.data);
  }
  out += kEol;
}

// --- parsing ---------------------------------------------------------------------------------------

std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

std::string_view TrimLeft(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return s;
}

// Reads a quoted text at the start of `s` (which starts with '"'); advances `s` past it.
std::optional<std::string> ReadQuoted(std::string_view& s) {
  std::string out;
  // Starts at 1 to step over the opening quote, which the caller has already checked.
  size_t i = 1;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '"') {
      s.remove_prefix(i + 1);
      return out;
    }
    if (c == '\\') {
      // Just the two escapes that Quoted writes are accepted; a backslash before anything else, or
      // at the end, makes the whole text malformed.
      if (i + 1 >= s.size() || (s[i + 1] != '\\' && s[i + 1] != '"')) return std::nullopt;
      out += s[++i];
    } else {
      out += c;
    }
  }
  // The closing quote was never found; `s` is left where it was.
  return std::nullopt;
}

// Reads two-digit bytes separated by commas, with blanks allowed around them: "0a, ff" gives 10
// and 255. An empty list is a valid empty value, but a trailing comma fails because two more
// digits must follow it.
std::optional<std::vector<uint8_t>> ReadHexList(std::string_view s) {
  std::vector<uint8_t> bytes;
  s = TrimRight(TrimLeft(s));
  if (s.empty()) return bytes;
  while (true) {
    s = TrimLeft(s);
    if (s.size() < 2) return std::nullopt;
    const int hi = HexDigitValue(s[0]), lo = HexDigitValue(s[1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    bytes.push_back(static_cast<uint8_t>(hi << 4 | lo));
    s = TrimLeft(s.substr(2));
    if (s.empty()) return bytes;
    if (s.front() != ',') return std::nullopt;
    s.remove_prefix(1);
  }
}

// Parses the data after "=". Nothing with `what` set for a malformed or unsupported form.
std::optional<RegValue> ReadData(std::string_view s, std::string* what) {
  RegValue value;
  s = TrimRight(TrimLeft(s));
  if (!s.empty() && s.front() == '"') {
    auto text = ReadQuoted(s);
    // ReadQuoted has moved `s` past the closing quote, so whatever is left other than blanks is an
    // error.
    if (!text || !TrimLeft(s).empty()) {
      *what = "malformed text value";
      return std::nullopt;
    }
    value.type = RegType::Text;
    value.data.assign(text->begin(), text->end());
    // The file form omits the terminating zero that stored text carries; AppendValue drops it
    // again on export.
    value.data.push_back(0);
    return value;
  }
  if (s == "-") {
    *what = "deleting a value is not supported: an import only creates and replaces";
    return std::nullopt;
  }
  constexpr std::string_view kDword = "dword:";
  if (s.substr(0, kDword.size()) == kDword) {
    const std::string_view digits = s.substr(kDword.size());
    uint32_t n = 0;
    // At most 8 digits, so the shifts below cannot push a digit out of 32 bits. Fewer are fine:
    // "dword:10" is 16 and is stored as 10 00 00 00.
    if (digits.empty() || digits.size() > 8) {
      *what = "malformed dword value";
      return std::nullopt;
    }
    for (char c : digits) {
      const int d = HexDigitValue(c);
      if (d < 0) {
        *what = "malformed dword value";
        return std::nullopt;
      }
      n = n << 4 | static_cast<uint32_t>(d);
    }
    value.type = RegType::Number;
    value.data = {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n >> 16),
                  static_cast<uint8_t>(n >> 24)};
    return value;
  }
  constexpr std::string_view kHex = "hex";
  if (s.substr(0, kHex.size()) != kHex) {
    *what = "unknown value form";
    return std::nullopt;
  }
  s.remove_prefix(kHex.size());
  // A plain "hex:" means binary; a type in brackets replaces this default.
  uint32_t type = static_cast<uint32_t>(RegType::Binary);
  if (!s.empty() && s.front() == '(') {
    const size_t close = s.find(')');
    // `close` is also the number of digits plus one: 1 means empty brackets, and more than 9 means
    // over 8 digits, which would not fit in `type`.
    if (close == std::string_view::npos || close == 1 || close > 9) {
      *what = "malformed hex(type) value";
      return std::nullopt;
    }
    type = 0;
    for (char c : s.substr(1, close - 1)) {
      const int d = HexDigitValue(c);
      if (d < 0) {
        *what = "malformed hex(type) value";
        return std::nullopt;
      }
      // The type is a hexadecimal number, so hex(10) is type 16 and is refused below.
      type = type << 4 | static_cast<uint32_t>(d);
    }
    s.remove_prefix(close + 1);
  }
  if (s.empty() || s.front() != ':') {
    *what = "malformed hex value";
    return std::nullopt;
  }
  auto bytes = ReadHexList(s.substr(1));
  if (!bytes) {
    *what = "malformed hex value";
    return std::nullopt;
  }
  // Tested after the bytes are read, so a damaged list is reported as malformed whatever its type.
  // Type 0 is refused too, since it serves as an expected type and not as a stored one.
  if (type != static_cast<uint32_t>(RegType::Text) && type != static_cast<uint32_t>(RegType::Binary) &&
      type != static_cast<uint32_t>(RegType::Number)) {
    *what = "value type " + std::to_string(type) + " is not supported: the store holds text, numbers and binary data";
    return std::nullopt;
  }
  // SetValue stores whatever length it is given, so the size of a number has to be enforced here.
  if (type == static_cast<uint32_t>(RegType::Number) && bytes->size() != 4) {
    *what = "a number must have 4 bytes";
    return std::nullopt;
  }
  value.type = static_cast<RegType>(type);
  value.data = std::move(*bytes);
  return value;
}

// Splits the text into lines, accepting CR LF and LF.
std::vector<std::string_view> SplitLines(std::string_view text) {
  // The lines are views into `text`, which must outlive them. Blank lines are kept so that index +
  // 1 is the line number in messages; a final line break adds no extra line, and an empty text
  // gives no lines at all.
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// The start of a text from a file for a message: a line of a damaged file may be megabytes long.
std::string Excerpt(std::string_view text) {
  constexpr size_t kShown = 80;
  if (text.size() <= kShown) return std::string(text);
  return std::string(text.substr(0, kShown)) + "... (" + std::to_string(text.size()) + " characters)";
}

}  // namespace

// Gives the hive its standard spelling and keeps the rest as typed: hkey_current_user\Soft becomes
// HKEY_CURRENT_USER\Soft. Any other hive, or an empty part anywhere, yields nothing.
std::optional<std::string> CanonicalRegKeyPath(std::string_view path) {
  auto parts = SplitKeyPath(path);
  if (!parts) return std::nullopt;
  std::string out;
  if (EqualsIgnoringCase((*parts)[0], kCurrentUserHive)) {
    out = kCurrentUserHive;
  } else if (EqualsIgnoringCase((*parts)[0], kClassesRootHive)) {
    out = kClassesRootHive;
  } else {
    return std::nullopt;
  }
  for (size_t i = 1; i < parts->size(); ++i) {
    // A key is written on a single bracketed line, so a break inside a name would cut that line in
    // two.
    if (HasLineBreak((*parts)[i])) return std::nullopt;
    out += '\\';
    out += (*parts)[i];
  }
  return out;
}

// Paths and value names must already be free of line breaks, as nothing is checked or escaped for
// them here; ExportRegistryKey makes sure of it.
std::string FormatRegFile(const std::vector<RegFileKey>& keys) {
  std::string out(kHeader);
  out += kEol;
  out += kEol;
  for (const RegFileKey& key : keys) {
    out += '[';
    out += key.path;
    out += ']';
    out += kEol;
    for (const RegValue& value : key.values) AppendValue(out, value);
    out += kEol;
  }
  return out;
}

// All or nothing: the first bad line ends the parse with its number in *error. A key that appears
// twice gives two entries in file order, so on import the later one's values replace those of the
// same name.
std::optional<std::vector<RegFileKey>> ParseRegFile(std::string_view text, std::string* error) {
  const std::vector<std::string_view> lines = SplitLines(text);
  if (lines.empty() || TrimRight(lines[0]) != kHeader) {
    *error = "line 1: not a registry file (the first line must be \"REGEDIT4\")";
    return std::nullopt;
  }
  std::vector<RegFileKey> keys;
  auto fail = [&](size_t lineNo, const std::string& what) {
    *error = "line " + std::to_string(lineNo) + ": " + what;
    return std::nullopt;
  };
  for (size_t i = 1; i < lines.size(); ++i) {
    const size_t lineNo = i + 1;
    std::string_view line = TrimRight(TrimLeft(lines[i]));
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      // Searching from the right lets a key name contain "]" itself, since FormatRegFile writes
      // paths unescaped.
      const size_t close = line.rfind(']');
      if (close == std::string_view::npos || close + 1 != line.size()) return fail(lineNo, "malformed key line");
      const std::string_view path = line.substr(1, close - 1);
      if (!path.empty() && path.front() == '-')
        return fail(lineNo, "deleting a key is not supported: an import only creates and replaces");
      // The store compares key paths only up to a NUL byte: keys that differ after one would merge.
      if (path.find('\0') != std::string_view::npos) return fail(lineNo, "a key name must not hold a NUL byte");
      auto canonical = CanonicalRegKeyPath(path);
      if (!canonical) {
        return fail(lineNo, "key \"" + Excerpt(path) +
                                "\" must start with HKEY_CURRENT_USER or HKEY_CLASSES_ROOT and have no empty part");
      }
      keys.push_back({std::move(*canonical), {}});
      continue;
    }
    if (line.front() != '"' && line.front() != '@') return fail(lineNo, "expected a key or a value");
    // Values belong to the latest key line, so keys.back() below needs at least one key.
    if (keys.empty()) return fail(lineNo, "a value before the first key");
    RegValue value;
    std::string_view rest = line;
    if (rest.front() == '@') {
      // The name stays empty, which is how the default value is stored.
      rest.remove_prefix(1);
    } else {
      auto name = ReadQuoted(rest);
      if (!name) return fail(lineNo, "malformed value name");
      // A CR inside a line reads, but no export could write the name back; the store compares names
      // only up to a NUL byte, so names that differ after one would be taken for the same.
      if (HasLineBreak(*name) || name->find('\0') != std::string::npos)
        return fail(lineNo, "a value name must not hold a line break or a NUL byte");
      value.name = std::move(*name);
    }
    rest = TrimLeft(rest);
    if (rest.empty() || rest.front() != '=') return fail(lineNo, "expected \"=\" after the value name");
    rest.remove_prefix(1);
    // A hex list goes on over the lines that follow a line ending in "\".
    std::string data(rest);
    // Continuation is limited to hex lists, so another kind of value that ends in a backslash is
    // reported as it stands and does not swallow the next line.
    const bool isHex = TrimLeft(rest).substr(0, 3) == "hex";
    // Joins "hex:01,\" and "  02" into "hex:01,02". `end` is a view into `data` and must be taken
    // afresh after each append, which may move the string's buffer.
    for (std::string_view end = TrimRight(data); isHex && !end.empty() && end.back() == '\\'; end = TrimRight(data)) {
      data.resize(end.size() - 1);
      // Advances the outer loop's index, so joined lines are not parsed again as keys or values.
      // `lineNo` stays at the line where the value began, and errors in the list point there.
      if (++i >= lines.size()) return fail(lineNo, "the value goes on past the end of the file");
      data += TrimRight(TrimLeft(lines[i]));
    }
    std::string what;
    auto parsed = ReadData(data, &what);
    if (!parsed) return fail(lineNo, what);
    // ReadData knows nothing of the name, so it is filled in here.
    parsed->name = std::move(value.name);
    keys.back().values.push_back(std::move(*parsed));
  }
  return keys;
}

int ExportRegistryKey(const std::string& keyPath, const std::string& filePath, std::string* error) {
  const auto canonical = CanonicalRegKeyPath(keyPath);
  if (!canonical) {
    *error = "\"" + keyPath + "\" is not a key of HKEY_CURRENT_USER or HKEY_CLASSES_ROOT";
    return 0;
  }
  RegistryDb db;
  if (!db.Open()) {
    *error = "cannot open the registry database " + RegistryDatabasePath() + ": " + std::strerror(db.error());
    return 0;
  }
  // Declared outside the block so that the read transaction ends before the text is built and the
  // file is written.
  std::vector<RegFileKey> keys;
  {
    // One read transaction: the export is a consistent picture even while another instance writes.
    RegTransaction snapshot(db, RegTransaction::Read);
    auto tree = db.KeyTree(*canonical);
    if (!tree) {
      *error = "cannot read the registry database: " + std::string(std::strerror(db.error()));
      return 0;
    }
    // A missing key is an empty tree and not a failed read, hence its own message.
    if (tree->empty()) {
      *error = "the key \"" + keyPath + "\" does not exist";
      return 0;
    }
    for (RegKeyRow& row : *tree) {
      auto values = db.Values(row.id);
      if (!values) {
        *error = "cannot read the registry database: " + std::string(std::strerror(db.error()));
        return 0;
      }
      for (const RegValue& v : *values) {
        if (HasLineBreak(v.name)) {
          *error = "a value name of \"" + row.path + "\" holds a line break and cannot be exported";
          return 0;
        }
      }
      if (HasLineBreak(row.path)) {
        *error = "a key name below \"" + keyPath + "\" holds a line break and cannot be exported";
        return 0;
      }
      // Moves the path out of the row, so the checks and messages that use row.path must come
      // before this.
      keys.push_back({std::move(row.path), std::move(*values)});
    }
  }
  const std::string text = FormatRegFile(keys);
  ReplacementFile out;
  // Reached after every read and check has succeeded, so a failed export up to here has not
  // touched the target file.
  if (!out.Open(filePath, 0600) || !out.file().Write(text.data(), text.size()) || !out.Commit()) {
    *error = "cannot write " + filePath + ": " + std::strerror(errno);
    return 0;
  }
  return 1;
}

int ImportRegistryFile(const std::string& filePath, std::string* error) {
  // Checked before reading: a pipe would block, a device never end, a huge file fill the memory.
  struct stat st {};
  // A failed stat is not reported here: `st` stays zeroed, passes the size test as 0 bytes, and
  // the read below reports the error.
  if (::stat(filePath.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    *error = filePath + " is a " + std::string(FileKindName(st.st_mode)) + ", not a registry file";
    return 0;
  }
  if (static_cast<uint64_t>(st.st_size) > kMaxRegFileSize) {
    *error = filePath + " is larger than " + std::to_string(kMaxRegFileSize >> 20) +
             " MiB, too large for a registry file; nothing was imported";
    return 0;
  }
  // The limit is passed again because the file can grow between the stat and the read.
  const auto text = ReadWholeFile(filePath, kMaxRegFileSize);
  if (!text) {
    *error = "cannot read " + filePath + ": " + std::strerror(errno);
    return 0;
  }
  std::string what;
  const auto keys = ParseRegFile(*text, &what);
  if (!keys) {
    *error = filePath + ": " + what + "; nothing was imported";
    return 0;
  }
  RegistryDb db;
  if (!db.Open()) {
    *error = "cannot open the registry database " + RegistryDatabasePath() + ": " + std::strerror(db.error());
    return 0;
  }
  // Declared after `db` so that it is destroyed first: the rollback on an early return needs the
  // connection still open.
  RegTransaction transaction(db);
  bool ok = transaction.active();
  for (const RegFileKey& key : *keys) {
    if (!ok) break;
    // CreateKey sees the open transaction and starts none of its own. It adds missing parents, so
    // key order in the file does not matter, and an existing key keeps its class.
    const auto id = db.CreateKey(key.path, kKeyClass);
    ok = id.has_value();
    // A key without values skips this loop but has still been created.
    for (const RegValue& value : key.values) {
      if (!ok) break;
      ok = db.SetValue(*id, value.name, value.type, value.data);
    }
  }
  // After a failed step Commit is not called, and the transaction's destructor undoes the keys and
  // values written so far.
  if (!ok || !transaction.Commit()) {
    *error = "cannot write the registry database: " + std::string(std::strerror(db.error())) + "; nothing was imported";
    return 0;
  }
  return 1;
}

}  // namespace tessaro
