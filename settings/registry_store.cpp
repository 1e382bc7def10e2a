/*
 * Builds section paths under the product's key and reads and writes typed values there, each call
 * reporting its own failure to the owner. CreateRegKey and OpenRegKey put a fresh database
 * connection, the key's id and its access right into a RegKey; SetRegValue and QueryRegValue then
 * work through that connection. The text and number forms convert to and from bytes and pass on to
 * these two. StoreRegValue chains create, write, flush and close for callers with a single value.
 * Success clears LastErrorCode, so a caller can look at it straight after a 0.
 */
#include "settings/registry_store.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/errors.h"
#include "platform/report.h"
#include "resources/message_ids.h"

namespace tessaro {
namespace {

// Ends in a backslash so that RegKeyPath can append a section or value name directly.
std::string ProductKeyPrefix() {
  std::string p = "Software\\";
  p += kCompanyName;
  p += '\\';
  p += kProductName;
  p += '\\';
  p += kVersionName;
  p += '\\';
  return p;
}

// Value messages show the section path with the value name in the place of the section name, for
// either root kind.
std::string ValuePath(std::string_view valueName) { return RegKeyPath(kRootSettings, valueName); }

int Succeeded() {
  LastErrorCode = 0;
  return 1;
}

// Lowest byte first, whatever the byte order of the machine: 30 becomes 1e 00 00 00.
// QueryRegNumber puts the bytes together in the same order, so the two must change together.
std::array<uint8_t, 4> NumberBytes(uint32_t n) {
  return {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n >> 16),
          static_cast<uint8_t>(n >> 24)};
}

// RegType::Any is a wildcard for reading; SetRegValue uses this test to keep it from being stored
// as a type.
bool IsStoredType(RegType type) { return type == RegType::Text || type == RegType::Number || type == RegType::Binary; }

}  // namespace

// The database's error number is copied into the key, where error() still finds it after Close()
// has released the connection.
bool RegKey::Flush() {
  if (!db_) {
    error_ = EBADF;
    return false;
  }
  if (db_->Flush()) return true;
  error_ = db_->error();
  return false;
}

// An unknown kind yields the bare name instead of failing, so CreateRegKey has something to show
// in its message about that kind.
std::string RegKeyPath(int rootKind, std::string_view name) {
  if (rootKind == kRootSettings) return ProductKeyPrefix() + std::string(name);
  return std::string(name);
}

std::optional<std::string> RegFullKeyPath(int rootKind, std::string_view name) {
  std::string full;
  if (rootKind == kRootSettings) {
    full = kCurrentUserHive;
  } else if (rootKind == kRootClasses) {
    full = kClassesRootHive;
  } else {
    return std::nullopt;
  }
  full += '\\';
  full += RegKeyPath(rootKind, name);
  return full;
}

// The new connection stays in a local until the key exists. On any failure it is released there
// and `key` is left closed, since its old connection was dropped first.
int CreateRegKey(UiSink* owner, RegKey* key, int rootKind, std::string_view name) {
  key->Close();
  const std::string shown = RegKeyPath(rootKind, name);
  const auto full = RegFullKeyPath(rootKind, name);
  if (!full) return ReportFailure(owner, kMsgCreateKey, "CreateRegKey()", {Arg(shown), Arg(long{EINVAL})});
  auto db = std::make_unique<RegistryDb>();
  if (!db->Open()) return ReportFailure(owner, kMsgCreateKey, "CreateRegKey()", {Arg(shown), Arg(long{db->error()})});
  const auto id = db->CreateKey(*full, kKeyClass);
  if (!id) return ReportFailure(owner, kMsgCreateKey, "CreateRegKey()", {Arg(shown), Arg(long{db->error()})});
  key->db_ = std::move(db);
  key->id_ = *id;
  key->access_ = RegAccess::Full;
  key->path_ = shown;
  key->error_ = 0;
  return Succeeded();
}

// `access` is only recorded here; SetRegValue is what refuses writes through a Read key.
int OpenRegKey(UiSink* owner, RegKey* key, int rootKind, std::string_view section, RegAccess access) {
  key->Close();
  const std::string shown = RegKeyPath(rootKind, section);
  if (rootKind != kRootSettings)
    return ReportFailure(owner, kMsgOpenKey, "OpenRegKey()", {Arg(shown), Arg(long{EINVAL})});
  auto db = std::make_unique<RegistryDb>();
  if (!db->Open()) return ReportFailure(owner, kMsgOpenKey, "OpenRegKey()", {Arg(shown), Arg(long{db->error()})});
  // The result is dereferenced unchecked: the test for kind 0 above rules out the empty result
  // RegFullKeyPath gives for unknown kinds.
  const auto id = db->FindKey(*RegFullKeyPath(rootKind, section));
  if (!id) return ReportFailure(owner, kMsgOpenKey, "OpenRegKey()", {Arg(shown), Arg(long{db->error()})});
  key->db_ = std::move(db);
  key->id_ = *id;
  key->access_ = access;
  key->path_ = shown;
  key->error_ = 0;
  return Succeeded();
}

int SetRegValue(UiSink* owner, RegKey& key, int /*rootKind*/, std::string_view valueName, const void* data,
                RegType type, uint32_t size) {
  auto fail = [&](long error) {
    return ReportFailure(owner, kMsgSetValue, "SetRegValue()", {Arg(ValuePath(valueName)), Arg(error)});
  };
  if (!key.IsOpen()) return fail(EBADF);
  if (key.access() != RegAccess::Full) return fail(EACCES);
  // A number must be exactly four bytes, and null data is accepted only with size 0, which stores
  // an empty value.
  if (!IsStoredType(type) || (type == RegType::Number && size != kNumberSize) || (data == nullptr && size != 0))
    return fail(EINVAL);
  const auto* bytes = static_cast<const uint8_t*>(data);
  if (!key.db()->SetValue(key.id(), valueName, type, std::span<const uint8_t>(bytes, size)))
    return fail(key.db()->error());
  return Succeeded();
}

// `buffer` and `dataSize` are written only after every check has passed, so a failed read leaves
// both as they were.
int QueryRegValue(UiSink* owner, RegKey& key, int /*rootKind*/, std::string_view valueName, void* buffer,
                  RegType expectedType, uint32_t bufferSize, uint32_t* dataSize) {
  auto fail = [&](long error) {
    return ReportFailure(owner, kMsgQueryValue, "QueryRegValue()", {Arg(ValuePath(valueName)), Arg(error)});
  };
  if (!key.IsOpen()) return fail(EBADF);
  const auto value = key.db()->GetValue(key.id(), valueName);
  if (!value) return fail(key.db()->error());
  // A value of another type is never accepted, whatever its size.
  if (expectedType != RegType::Any && value->type != expectedType) return fail(0);
  // An exact fit is accepted: 4 stored bytes go into a buffer of 4, while 5 fail with EOVERFLOW
  // and nothing is cut off.
  if (value->data.size() > bufferSize) return fail(EOVERFLOW);
  // An empty value may have a null data pointer, and memcpy must not be given one even for zero
  // bytes.
  if (!value->data.empty()) std::memcpy(buffer, value->data.data(), value->data.size());
  if (dataSize) *dataSize = static_cast<uint32_t>(value->data.size());
  return Succeeded();
}

// Returns the result of the write alone; a failed flush does not turn a committed value into a
// failure.
int StoreRegValue(UiSink* owner, int rootKind, std::string_view section, std::string_view valueName, const void* data,
                  RegType type, uint32_t size) {
  RegKey key;
  if (!CreateRegKey(owner, &key, rootKind, section)) return 0;
  const int ok = SetRegValue(owner, key, rootKind, valueName, data, type, size);
  // The write itself is committed; the flush only hastens it to the disk.
  key.Flush();
  key.Close();
  return ok;
}

int SetRegText(UiSink* owner, RegKey& key, int rootKind, std::string_view valueName, std::string_view text) {
  // A string_view need not be followed by a zero, so the text is copied and one is added. An empty
  // text is stored as a single zero byte, not as an empty value.
  std::string withZero(text);
  withZero.push_back('\0');
  return SetRegValue(owner, key, rootKind, valueName, withZero.data(), RegType::Text,
                     static_cast<uint32_t>(withZero.size()));
}

int SetRegNumber(UiSink* owner, RegKey& key, int rootKind, std::string_view valueName, uint32_t number) {
  const auto bytes = NumberBytes(number);
  return SetRegValue(owner, key, rootKind, valueName, bytes.data(), RegType::Number, kNumberSize);
}

int QueryRegText(UiSink* owner, RegKey& key, int rootKind, std::string_view valueName, uint32_t bufferSize,
                 std::string* text) {
  std::vector<char> buffer(bufferSize);
  uint32_t size = 0;
  if (!QueryRegValue(owner, key, rootKind, valueName, buffer.data(), RegType::Text, bufferSize, &size)) return 0;
  // The text ends at its first zero; bytes stored after that are dropped. With a buffer of 4,
  // "abc" plus its zero reads as "abc", four characters without a zero fail below, and three
  // without a zero still pass.
  const auto end = std::find(buffer.begin(), buffer.begin() + size, '\0');
  // Text stored without its zero still needs room for one.
  if (end == buffer.begin() + size && size == bufferSize)
    return ReportFailure(owner, kMsgQueryValue, "QueryRegValue()", {Arg(ValuePath(valueName)), Arg(long{EOVERFLOW})});
  text->assign(buffer.begin(), end);
  return Succeeded();
}

int QueryRegNumber(UiSink* owner, RegKey& key, int rootKind, std::string_view valueName, uint32_t* number) {
  // Starts as zeros, so a stored number shorter than four bytes would read with its upper bytes
  // zero; QueryRegValue checks only that the value is not too long.
  uint8_t bytes[4] = {};
  uint32_t size = 0;
  if (!QueryRegValue(owner, key, rootKind, valueName, bytes, RegType::Number, kNumberSize, &size)) return 0;
  *number = uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
  return 1;
}

int StoreRegText(UiSink* owner, int rootKind, std::string_view section, std::string_view valueName,
                 std::string_view text) {
  std::string withZero(text);
  withZero.push_back('\0');
  return StoreRegValue(owner, rootKind, section, valueName, withZero.data(), RegType::Text,
                       static_cast<uint32_t>(withZero.size()));
}

// Creates the section's key if it is missing, unlike SetRegNumber, which needs a key already open
// with full access.
int StoreRegNumber(UiSink* owner, int rootKind, std::string_view section, std::string_view valueName, uint32_t number) {
  const auto bytes = NumberBytes(number);
  return StoreRegValue(owner, rootKind, section, valueName, bytes.data(), RegType::Number, kNumberSize);
}

}  // namespace tessaro
