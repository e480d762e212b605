/*
 * Opens an SQLite database and runs prepared statements on it, turning SQLite's error codes into
 * SqliteError. A database hands out statements through Prepare; a statement is bound, stepped row
 * by row, read through its columns, and reset before it is bound again. Each object frees its own
 * SQLite handle, and a statement also keeps the connection's pointer to fetch error texts.
 * Statements therefore have to be destroyed before their database.
 */
#include "platform/Sqlite.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace plat {
namespace {

// Accounts and password hashes live in the file: it is made readable by its owner only, from
// the start (SQLite would create it 0644, and its journals copy the file's mode).
void CreateOwnerOnly(const std::string& path) {
  // These names have a special meaning to SQLite; open() would take ":memory:" or "file:..." as
  // the name of an ordinary file.
  if (path.empty() || path == ":memory:" || path.rfind("file:", 0) == 0) return;
  // The mode counts only when the file is created here; an existing file keeps the one it has.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return;  // SQLite reports the missing folder itself
    throw SqliteError("cannot open database " + path + ": " + std::strerror(errno));
  }
  ::close(fd);
}

}  // namespace

SqliteDatabase::SqliteDatabase(const std::string& path) {
  CreateOwnerOnly(path);
  // NOMUTEX leaves out SQLite's lock on the connection, so two threads must not use it or its
  // statements at the same time.
  const int rc = sqlite3_open_v2(path.c_str(), &db_,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    // A failed open can still leave a handle. The text is copied before the close that frees it,
    // and the close is done here because the destructor does not run after a throwing constructor.
    std::string msg = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    sqlite3_close(db_);
    db_ = nullptr;
    throw SqliteError("cannot open database " + path + ": " + msg);
  }
  // Waits up to 2000 ms for another connection's lock before reporting the database as busy.
  sqlite3_busy_timeout(db_, 2000);
  sqlite3_extended_result_codes(db_, 1);
}

SqliteDatabase::~SqliteDatabase() { sqlite3_close(db_); }

void SqliteDatabase::ExecFixed(const char* sql) {
  char* err = nullptr;
  // Stops at the first failing statement; earlier ones in the text stay in effect unless a
  // transaction is rolled back.
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    std::string msg = err ? err : "unknown error";
    sqlite3_free(err);
    throw SqliteError(msg);
  }
}

SqliteStatement SqliteDatabase::Prepare(std::string_view sql) {
  sqlite3_stmt* stmt = nullptr;
  const char* tail = nullptr;
  if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, &tail) != SQLITE_OK) {
    throw SqliteError(sqlite3_errmsg(db_));
  }
  // One statement per Prepare: trailing SQL would be silently ignored otherwise.
  if (tail && tail != sql.data() + sql.size()) {
    // "SELECT 1; " passes, while "SELECT 1; SELECT 2" throws at the second S. A comment after the
    // semicolon is refused too.
    for (const char* p = tail; p != sql.data() + sql.size(); ++p) {
      if (*p != ' ' && *p != '\n' && *p != '\t' && *p != ';') {
        // No SqliteStatement owns the handle yet, so it is released by hand.
        sqlite3_finalize(stmt);
        throw SqliteError("more than one statement in one Prepare");
      }
    }
  }
  return SqliteStatement(db_, stmt);
}

std::int64_t SqliteDatabase::LastInsertRowId() const { return sqlite3_last_insert_rowid(db_); }
int SqliteDatabase::Changes() const { return sqlite3_changes(db_); }

SqliteStatement::SqliteStatement(SqliteStatement&& o) noexcept
    : db_(std::exchange(o.db_, nullptr)), stmt_(std::exchange(o.stmt_, nullptr)) {}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& o) noexcept {
  if (this != &o) {
    sqlite3_finalize(stmt_);
    db_ = std::exchange(o.db_, nullptr);
    stmt_ = std::exchange(o.stmt_, nullptr);
  }
  return *this;
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(stmt_); }

void SqliteStatement::Check(int rc) const {
  if (rc != SQLITE_OK) throw SqliteError(sqlite3_errmsg(db_));
}

// SQLite refuses to bind a statement that has been stepped and not reset. Returning the statement
// lets calls be chained.
SqliteStatement& SqliteStatement::Bind(int index, std::int64_t value) {
  Check(sqlite3_bind_int64(stmt_, index, value));
  return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the text, so the view need not outlive this call.
  Check(sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
  return *this;
}

bool SqliteStatement::Step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // Copied before the reset, because a further call on the connection may replace the message.
  const std::string msg = sqlite3_errmsg(db_);
  sqlite3_reset(stmt_);
  throw SqliteError(msg);
}

void SqliteStatement::Run() {
  while (Step()) {
  }
}

void SqliteStatement::Reset() {
  sqlite3_reset(stmt_);
  // A reset alone keeps the old values; after clearing, a parameter left unbound reads as NULL.
  sqlite3_clear_bindings(stmt_);
}

std::int64_t SqliteStatement::ColumnInt(int column) const { return sqlite3_column_int64(stmt_, column); }

std::string SqliteStatement::ColumnText(int column) const {
  // The byte count is asked for after the pointer, as a conversion may change it, and it preserves
  // embedded zero bytes. NULL and empty text both come back empty; ColumnIsNull tells them apart.
  // Columns count from 0, unlike parameters.
  const auto* p = sqlite3_column_blob(stmt_, column);
  const int n = sqlite3_column_bytes(stmt_, column);
  return p ? std::string(static_cast<const char*>(p), static_cast<std::size_t>(n)) : std::string();
}

bool SqliteStatement::ColumnIsNull(int column) const {
  return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

}  // namespace plat
