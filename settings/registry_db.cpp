#include "settings/registry_db.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/user_folders.h"

namespace tessaro {
namespace {

constexpr int kSchemaVersion = 1;
// Long enough for another instance's first-run set-up or an import to finish.
constexpr int kBusyTimeoutMs = 15000;

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS reg_key("
    "  id INTEGER PRIMARY KEY,"
    "  path TEXT NOT NULL UNIQUE COLLATE NOCASE,"
    "  class TEXT NOT NULL DEFAULT '');"
    "CREATE TABLE IF NOT EXISTS reg_value("
    "  id INTEGER PRIMARY KEY,"
    "  key_id INTEGER NOT NULL REFERENCES reg_key(id) ON DELETE CASCADE,"
    "  name TEXT NOT NULL COLLATE NOCASE,"
    "  type INTEGER NOT NULL,"
    "  data BLOB NOT NULL,"
    "  UNIQUE(key_id, name));"
    "PRAGMA user_version = 1;";

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// A key path as bytes whose plain order is the tree order: part by part without regard to case, so a
// parent sorts before its children. The separator becomes 0 and every other byte moves up one; the two
// that would reach 0xff and beyond (0xfe, 0xff) become 0xff 0x00 and 0xff 0x01. No code begins another,
// so the order of the codes is the order of the strings. Made once per key, sorting then compares whole
// strings at once; the paths of a deep tree share long beginnings.
std::string KeyPathSortKey(std::string_view path) {
  std::string key;
  key.reserve(path.size());
  for (char c : path) {
    const unsigned rank = c == '\\' ? 0u : static_cast<unsigned char>(FoldAscii(c)) + 1u;
    if (rank < 0xffu) {
      key += static_cast<char>(rank);
    } else {
      key += '\xff';
      key += static_cast<char>(rank - 0xffu);
    }
  }
  return key;
}

std::string_view ColumnText(sqlite3_stmt* s, int col) {
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
  return p ? std::string_view(p, static_cast<size_t>(sqlite3_column_bytes(s, col))) : std::string_view();
}

std::vector<uint8_t> ColumnBlob(sqlite3_stmt* s, int col) {
  const auto* p = static_cast<const uint8_t*>(sqlite3_column_blob(s, col));
  const int n = sqlite3_column_bytes(s, col);
  return p ? std::vector<uint8_t>(p, p + n) : std::vector<uint8_t>();
}

}  // namespace

// One use of a prepared statement: taken from the connection's kept ones and given back, reset, on every
// path (or finalized when the connection already keeps another for the same text).
class RegStatement {
 public:
  // Takes the connection's kept statement for `sql` (a literal: kept by its address), or prepares one
  // when there is none or it is in use further up the stack.
  RegStatement(RegistryDb& db, const char* sql) : db_(db), sql_(sql) {
    if (auto kept = db.statements_.find(sql); kept != db.statements_.end() && kept->second) {
      stmt_ = std::exchange(kept->second, nullptr);
      return;
    }
    const int rc = sqlite3_prepare_v3(db.db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
    if (rc != SQLITE_OK) {
      db.Fail(rc);
      stmt_ = nullptr;
    }
  }
  RegStatement(const RegStatement&) = delete;
  RegStatement& operator=(const RegStatement&) = delete;
  // Reset at once, so that an unfinished query holds no read lock, and kept for the next use.
  ~RegStatement() {
    if (!stmt_) return;
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    sqlite3_stmt*& slot = db_.statements_[sql_];
    if (slot)
      sqlite3_finalize(stmt_);
    else
      slot = stmt_;
  }

  bool ok() const { return stmt_ != nullptr && ok_; }
  sqlite3_stmt* get() const { return stmt_; }

  RegStatement& Bind(int index, std::string_view text) {
    if (ok()) Check(sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
    return *this;
  }
  RegStatement& Bind(int index, int64_t number) {
    if (ok()) Check(sqlite3_bind_int64(stmt_, index, number));
    return *this;
  }
  RegStatement& BindBlob(int index, std::span<const uint8_t> data) {
    // A null pointer would bind NULL; an empty value is an empty blob.
    static const uint8_t kEmpty = 0;
    const void* p = data.empty() ? &kEmpty : data.data();
    if (ok()) Check(sqlite3_bind_blob(stmt_, index, p, static_cast<int>(data.size()), SQLITE_TRANSIENT));
    return *this;
  }

  // true with a row, false at the end or on failure (then failed() is true).
  bool Step() {
    if (!ok()) return false;
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) Check(rc);
    return false;
  }
  // Runs a statement that returns no rows.
  bool Run() {
    Step();
    return ok();
  }
  bool failed() const { return !ok(); }

 private:
  void Check(int rc) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
      db_.Fail(rc);
      ok_ = false;
    }
  }
  RegistryDb& db_;
  const char* sql_;
  sqlite3_stmt* stmt_ = nullptr;
  bool ok_ = true;
};

std::string RegistryDatabasePath() {
  const char* home = std::getenv("TESSARO_HOME");
  if (home && *home) return std::string(home) + "/registry.db";
  return ConfigHome() + "/tessaro/registry.db";
}

std::optional<std::vector<std::string_view>> SplitKeyPath(std::string_view path) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    const size_t end = path.find('\\', start);
    const std::string_view part = path.substr(start, end == std::string_view::npos ? path.npos : end - start);
    if (part.empty()) return std::nullopt;
    parts.push_back(part);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return parts;
}

RegistryDb::~RegistryDb() { Close(); }

void RegistryDb::Close() {
  if (db_) {
    // Anything still open was not committed: it must not land.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
    statements_.clear();
    sqlite3_close_v2(db_);
    db_ = nullptr;
  }
}

bool RegistryDb::Fail(int sqliteCode) {
  const int sys = db_ ? sqlite3_system_errno(db_) : 0;
  switch (sqliteCode & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: error_ = EBUSY; break;
    case SQLITE_NOMEM: error_ = ENOMEM; break;
    case SQLITE_FULL: error_ = ENOSPC; break;
    case SQLITE_TOOBIG: error_ = E2BIG; break;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH: error_ = sys ? sys : EACCES; break;
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN: error_ = sys ? sys : EIO; break;
    default: error_ = EIO; break;
  }
  return false;
}

bool RegistryDb::Exec(const char* sql) {
  const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
  return rc == SQLITE_OK ? true : Fail(rc);
}

bool RegistryDb::Open(const std::string& path) {
  Close();
  error_ = 0;
  const size_t slash = path.rfind('/');
  if (slash != std::string::npos && slash > 0 && !CreateFolderPath(path.substr(0, slash), 0700)) {
    error_ = errno;
    return false;
  }
  // Create the file ourselves so that it is the owner's alone from its first byte; SQLite gives its
  // journal files the same permissions.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    error_ = errno;
    return false;
  }
  ::close(fd);

  const int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
  if (rc != SQLITE_OK) {
    Fail(rc);
    Close();
    return false;
  }
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  // WAL lets readers go on while another instance writes; a failed switch keeps the rollback journal,
  // which is just as safe.
  sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  // Committed writes survive a crash of the process; Flush() makes them survive a power cut too.
  if (!Exec("PRAGMA synchronous=NORMAL") || !Exec("PRAGMA foreign_keys=ON") || !PrepareSchema()) {
    Close();
    return false;
  }
  return true;
}

bool RegistryDb::PrepareSchema() {
  int64_t version = -1;
  {
    RegStatement q(*this, "PRAGMA user_version");
    if (q.Step()) version = sqlite3_column_int64(q.get(), 0);
    if (q.failed()) return false;
  }
  if (version == kSchemaVersion) return true;
  if (version > kSchemaVersion) {
    error_ = ENOTSUP;  // written by a newer version of the program
    return false;
  }
  RegTransaction t(*this);
  if (!t.active() || !Exec(kSchema)) return false;
  return t.Commit();
}

std::optional<int64_t> RegistryDb::FindKey(std::string_view path) {
  RegStatement q(*this, "SELECT id FROM reg_key WHERE path = ?1");
  q.Bind(1, path);
  if (q.Step()) return sqlite3_column_int64(q.get(), 0);
  if (!q.failed()) error_ = ENOENT;
  return std::nullopt;
}

std::optional<int64_t> RegistryDb::CreateKey(std::string_view path, std::string_view keyClass) {
  const auto parts = SplitKeyPath(path);
  if (!parts) {
    error_ = EINVAL;
    return std::nullopt;
  }
  // Inside a caller's transaction the caller decides; alone, the key and its parents land together.
  std::optional<RegTransaction> own;
  if (sqlite3_get_autocommit(db_)) {
    own.emplace(*this);
    if (!own->active()) return std::nullopt;
  }
  std::string prefix;
  for (std::string_view part : *parts) {
    if (!prefix.empty()) prefix += '\\';
    prefix += part;
    RegStatement insert(*this, "INSERT INTO reg_key(path, class) VALUES(?1, ?2) ON CONFLICT(path) DO NOTHING");
    insert.Bind(1, prefix).Bind(2, keyClass);
    if (!insert.Run()) return std::nullopt;
  }
  auto id = FindKey(path);
  if (!id) return std::nullopt;
  if (own && !own->Commit()) return std::nullopt;
  return id;
}

bool RegistryDb::SetValue(int64_t key, std::string_view name, RegType type, std::span<const uint8_t> data) {
  // An update keeps the value's place in the key's order.
  RegStatement q(*this,
                 "INSERT INTO reg_value(key_id, name, type, data) VALUES(?1, ?2, ?3, ?4) "
                 "ON CONFLICT(key_id, name) DO UPDATE SET type = excluded.type, data = excluded.data");
  q.Bind(1, key).Bind(2, name).Bind(3, static_cast<int64_t>(type)).BindBlob(4, data);
  return q.Run();
}

std::optional<RegValue> RegistryDb::GetValue(int64_t key, std::string_view name) {
  RegStatement q(*this, "SELECT name, type, data FROM reg_value WHERE key_id = ?1 AND name = ?2");
  q.Bind(1, key).Bind(2, name);
  if (q.Step()) {
    return RegValue{std::string(ColumnText(q.get(), 0)), static_cast<RegType>(sqlite3_column_int64(q.get(), 1)),
                    ColumnBlob(q.get(), 2)};
  }
  if (!q.failed()) error_ = ENOENT;
  return std::nullopt;
}

std::optional<std::vector<RegKeyRow>> RegistryDb::KeyTree(std::string_view path) {
  RegStatement q(*this,
                 "SELECT id, path FROM reg_key WHERE path = ?1 "
                 "OR substr(path, 1, length(?1) + 1) = ?1 || '\\' COLLATE NOCASE");
  q.Bind(1, path);
  std::vector<std::pair<std::string, RegKeyRow>> sorted;
  while (q.Step()) {
    RegKeyRow row{sqlite3_column_int64(q.get(), 0), std::string(ColumnText(q.get(), 1))};
    sorted.emplace_back(KeyPathSortKey(row.path), std::move(row));
  }
  if (q.failed()) return std::nullopt;
  std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<RegKeyRow> rows;
  rows.reserve(sorted.size());
  for (auto& [key, row] : sorted) rows.push_back(std::move(row));
  return rows;
}

std::optional<std::vector<RegValue>> RegistryDb::Values(int64_t key) {
  RegStatement q(*this, "SELECT name, type, data FROM reg_value WHERE key_id = ?1 ORDER BY id");
  q.Bind(1, key);
  std::vector<RegValue> values;
  while (q.Step()) {
    values.push_back({std::string(ColumnText(q.get(), 0)), static_cast<RegType>(sqlite3_column_int64(q.get(), 1)),
                      ColumnBlob(q.get(), 2)});
  }
  if (q.failed()) return std::nullopt;
  return values;
}

bool RegistryDb::Flush() {
  // In WAL mode a checkpoint syncs the journal and copies it into the database file.
  int logFrames = 0, checkpointed = 0;
  const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &checkpointed);
  // Busy: another instance is checkpointing the same journal right now, which does the same work.
  return (rc == SQLITE_OK || rc == SQLITE_BUSY) ? true : Fail(rc);
}

bool RegistryDb::Begin() {
  // IMMEDIATE takes the write lock at once (waiting through the busy timeout), so a transaction never
  // fails half-way for a lock another instance holds.
  return Exec("BEGIN IMMEDIATE");
}

bool RegistryDb::BeginRead() { return Exec("BEGIN"); }

bool RegistryDb::Commit() { return Exec("COMMIT"); }

void RegistryDb::Rollback() {
  if (db_ && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

}  // namespace tessaro
