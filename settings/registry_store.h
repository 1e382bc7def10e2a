#pragma once
// The registry store: every persistent setting of the program is a typed value under a key of the
// per-user registry database (settings/registry_db.h). These operations build the key path of a
// section, open and create keys, read a value while checking its type, write a value, and report
// each failure the program's common way (message 2034-2037, captioned with the operation's name).
//
// All operations take the owner first, return 1 on success and 0 on failure, and clear
// LastErrorCode on success. A key is opened and closed within one call chain: RegKey closes itself.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "settings/registry_db.h"

namespace tessaro {

class UiSink;

// Root kinds.
inline constexpr int kRootSettings = 0;  // HKEY_CURRENT_USER\Software\<company>\<product>\CurrentVersion\<section>
inline constexpr int kRootClasses = 1;   // HKEY_CLASSES_ROOT\<name>, for the file-type registration only

inline constexpr std::string_view kCompanyName = "Halvorn GmbH";
inline constexpr std::string_view kProductName = "Tessaro for Windows 98";
inline constexpr std::string_view kVersionName = "CurrentVersion";
inline constexpr std::string_view kCurrentUserHive = "HKEY_CURRENT_USER";
inline constexpr std::string_view kClassesRootHive = "HKEY_CLASSES_ROOT";
// The class string every created key carries.
inline constexpr std::string_view kKeyClass = "Appplicaton Per-User Data";

// Buffer sizes the readers pass; a stored value longer than its buffer is a read failure.
inline constexpr uint32_t kPathBufferSize = 260;
inline constexpr uint32_t kNumberSize = 4;
inline constexpr uint32_t kDateRecordSize = 16;

enum class RegAccess { Read, Full };

// An open key. Closed (its database connection released) when destroyed or re-opened.
class RegKey {
 public:
  RegKey() = default;
  RegKey(const RegKey&) = delete;
  RegKey& operator=(const RegKey&) = delete;
  RegKey(RegKey&&) noexcept = default;
  RegKey& operator=(RegKey&&) noexcept = default;
  ~RegKey() = default;

  bool IsOpen() const { return db_ != nullptr; }
  // The path the messages show: the section's key path (kind 0) or the class-root name (kind 1).
  const std::string& path() const { return path_; }
  RegAccess access() const { return access_; }
  // Makes what was written through this key durable; false (errno-style number in error()) on failure.
  bool Flush();
  void Close() { db_.reset(); }
  int error() const { return error_; }

  // For the store's own operations and for callers that group several writes in one transaction
  // (RegKeyTransaction).
  RegistryDb* db() { return db_.get(); }
  int64_t id() const { return id_; }

 private:
  friend int CreateRegKey(UiSink*, RegKey*, int, std::string_view);
  friend int OpenRegKey(UiSink*, RegKey*, int, std::string_view, RegAccess);
  std::unique_ptr<RegistryDb> db_;
  int64_t id_ = 0;
  RegAccess access_ = RegAccess::Read;
  std::string path_;
  int error_ = 0;
};

// Several writes through one key that land together or not at all: rolled back unless committed.
class RegKeyTransaction {
 public:
  explicit RegKeyTransaction(RegKey& key) : transaction_(*key.db()) {}
  bool active() const { return transaction_.active(); }
  bool Commit() { return transaction_.Commit(); }

 private:
  RegTransaction transaction_;
};

// "Software\Halvorn GmbH\Tessaro for Windows 98\CurrentVersion\<name>" for kind 0, `name` for kind 1.
std::string RegKeyPath(int rootKind, std::string_view name);
// The full path with its hive, as the database and export files hold it; nothing for another kind.
std::optional<std::string> RegFullKeyPath(int rootKind, std::string_view name);

// Creates or opens the key of a section (kind 0) or a class-root path (kind 1), with full access.
// Any other root kind fails. Failure: message 2034.
int CreateRegKey(UiSink* owner, RegKey* key, int rootKind, std::string_view name);

// Opens an existing section key (kind 0 only) with `access`. Failure: message 2036.
int OpenRegKey(UiSink* owner, RegKey* key, int rootKind, std::string_view section, RegAccess access);

// Writes one value into an open key; an empty `valueName` writes the key's default value. Text is
// written with its terminating zero (pass size = length + 1). Failure: message 2035.
int SetRegValue(UiSink* owner, RegKey& key, int rootKind, std::string_view valueName, const void* data, RegType type,
                uint32_t size);

// Reads one value into `buffer` of `bufferSize` bytes. Fails (message 2037) when the value is missing,
// longer than the buffer, or of another type than `expectedType` (RegType::Any accepts every type); a
// type mismatch reports the system result 0. `dataSize` receives the stored size on success.
int QueryRegValue(UiSink* owner, RegKey& key, int rootKind, std::string_view valueName, void* buffer,
                  RegType expectedType, uint32_t bufferSize, uint32_t* dataSize = nullptr);

// The one-value writer: CreateRegKey for the section, SetRegValue, then flush and close the key (also
// after a failed write).
int StoreRegValue(UiSink* owner, int rootKind, std::string_view section, std::string_view valueName, const void* data,
                  RegType type, uint32_t size);

// Typed forms of the above. A text read takes at most bufferSize - 1 characters plus its zero.
int SetRegText(UiSink* owner, RegKey& key, int rootKind, std::string_view valueName, std::string_view text);
int SetRegNumber(UiSink* owner, RegKey& key, int rootKind, std::string_view valueName, uint32_t number);
int QueryRegText(UiSink* owner, RegKey& key, int rootKind, std::string_view valueName, uint32_t bufferSize,
                 std::string* text);
int QueryRegNumber(UiSink* owner, RegKey& key, int rootKind, std::string_view valueName, uint32_t* number);
int StoreRegText(UiSink* owner, int rootKind, std::string_view section, std::string_view valueName,
                 std::string_view text);
int StoreRegNumber(UiSink* owner, int rootKind, std::string_view section, std::string_view valueName, uint32_t number);

}  // namespace tessaro
