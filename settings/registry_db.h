#pragma once
// The per-user database behind the registry store: keys are backslash paths that start with their
// hive ("HKEY_CURRENT_USER\Software\..."), values are typed byte strings. One SQLite file, shared
// safely by several processes (WAL journal, busy timeout, every change in a transaction), readable by
// its owner only. Every statement binds its parameters; no SQL is ever built from text.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace tessaro {

// Value types, numbered as the registry numbers them (and as export files write them in hex(n)).
enum class RegType : uint32_t {
  Any = 0,     // only as an expected type: accept whatever is stored
  Text = 1,    // REG_SZ, stored with its terminating zero
  Binary = 3,  // REG_BINARY
  Number = 4,  // REG_DWORD, 4 bytes little-endian
};

// $TESSARO_HOME/registry.db when TESSARO_HOME is set, else $XDG_CONFIG_HOME/tessaro/registry.db
// (XDG_CONFIG_HOME defaults to ~/.config).
std::string RegistryDatabasePath();

struct RegValue {
  std::string name;  // empty: the key's default value
  RegType type = RegType::Binary;
  std::vector<uint8_t> data;
  bool operator==(const RegValue&) const = default;
};

struct RegKeyRow {
  int64_t id = 0;
  std::string path;
};

// One connection to the database. Failures return false / nothing and leave an errno-style number
// in error() (ENOENT for a missing key or value).
class RegistryDb {
 public:
  RegistryDb() = default;
  RegistryDb(const RegistryDb&) = delete;
  RegistryDb& operator=(const RegistryDb&) = delete;
  ~RegistryDb();

  // Opens the database at `path`, creating it (file 0600, missing folders 0700) and its tables.
  bool Open(const std::string& path);
  bool Open() { return Open(RegistryDatabasePath()); }
  bool IsOpen() const { return db_ != nullptr; }
  void Close();
  int error() const { return error_; }

  // Key paths compare without regard to ASCII case, as the registry does.
  std::optional<int64_t> FindKey(std::string_view path);
  // Creates the key and every missing parent with `keyClass`; opens it when it exists.
  std::optional<int64_t> CreateKey(std::string_view path, std::string_view keyClass);

  bool SetValue(int64_t key, std::string_view name, RegType type, std::span<const uint8_t> data);
  std::optional<RegValue> GetValue(int64_t key, std::string_view name);

  // The key at `path` and every key below it, parents before children, siblings sorted by name
  // (empty when there is no such key); nothing when the database could not be read.
  std::optional<std::vector<RegKeyRow>> KeyTree(std::string_view path);
  // The values of a key in the order they were first written; nothing when they could not be read.
  std::optional<std::vector<RegValue>> Values(int64_t key);

  // Makes every committed change durable on disk (a WAL checkpoint).
  bool Flush();

  // Explicit transactions; changes outside one commit one by one. Begin() takes the write lock at
  // once; BeginRead() only fixes a consistent picture for reading.
  bool Begin();
  bool BeginRead();
  bool Commit();
  void Rollback();

 private:
  friend class RegStatement;
  bool Exec(const char* sql);
  bool Fail(int sqliteCode);
  bool PrepareSchema();

  sqlite3* db_ = nullptr;
  // Prepared statements kept for the connection's life, by the address of their SQL text: an import
  // runs the same few statements for every key and value.
  std::unordered_map<const char*, sqlite3_stmt*> statements_;
  int error_ = 0;
};

// Groups changes so that they land together or not at all: rolled back unless Commit() succeeded.
class RegTransaction {
 public:
  enum Kind { Write, Read };
  explicit RegTransaction(RegistryDb& db, Kind kind = Write)
      : db_(db), active_(kind == Write ? db.Begin() : db.BeginRead()) {}
  RegTransaction(const RegTransaction&) = delete;
  RegTransaction& operator=(const RegTransaction&) = delete;
  ~RegTransaction() {
    if (active_) db_.Rollback();
  }
  bool active() const { return active_; }
  bool Commit() {
    if (!active_) return false;
    active_ = false;
    return db_.Commit();
  }

 private:
  RegistryDb& db_;
  bool active_;
};

// Splits "A\B\C" into its parts; nothing when a part is empty (leading, trailing or doubled "\").
std::optional<std::vector<std::string_view>> SplitKeyPath(std::string_view path);

}  // namespace tessaro
