/*
 * Wraps the SQLite C API so that failing result codes become SqliteError exceptions. A Database
 * opens and configures the connection; a Statement is compiled on it, gets its parameters bound,
 * is stepped row by row and has its columns read between steps. Parameters count from 1 and
 * columns from 0. There is no reset call, so values are bound before the first step.
 */
#include "sqlite_db.h"

namespace zephion::service {

Statement::Statement(sqlite3* db, const std::string& sql) : db_(db) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &raw, nullptr) !=
      SQLITE_OK) {
    throw SqliteError(std::string("prepare failed: ") + sqlite3_errmsg(db));
  }
  stmt_.reset(raw);
}

void Statement::bind(int index, const SqlValue& value) {
  int rc = SQLITE_OK;
  sqlite3_stmt* s = stmt_.get();
  if (std::holds_alternative<std::nullptr_t>(value)) {
    rc = sqlite3_bind_null(s, index);
  } else if (const auto* i = std::get_if<long long>(&value)) {
    rc = sqlite3_bind_int64(s, index, *i);
  } else if (const auto* d = std::get_if<double>(&value)) {
    rc = sqlite3_bind_double(s, index, *d);
  } else {
    const auto& t = std::get<std::string>(value);
    // SQLITE_TRANSIENT makes SQLite copy the text, so value may be gone before the first step.
    rc = sqlite3_bind_text(s, index, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
  }
  if (rc != SQLITE_OK) throw SqliteError(std::string("bind failed: ") + sqlite3_errmsg(db_));
}

void Statement::bindAll(const std::vector<SqlValue>& values) {
  for (size_t i = 0; i < values.size(); ++i) bind(static_cast<int>(i + 1), values[i]);
}

bool Statement::step() {
  int rc = sqlite3_step(stmt_.get());
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // Other codes end up here too, such as a lock that is still held when the busy timeout runs out.
  throw SqliteError(std::string("step failed: ") + sqlite3_errmsg(db_));
}

void Statement::run() {
  while (step()) {
  }
}

int Statement::columnCount() const { return sqlite3_column_count(stmt_.get()); }
std::string Statement::columnName(int i) const { return sqlite3_column_name(stmt_.get(), i); }
int Statement::columnType(int i) const { return sqlite3_column_type(stmt_.get(), i); }
bool Statement::isNull(int i) const { return columnType(i) == SQLITE_NULL; }
long long Statement::getInt(int i) const { return sqlite3_column_int64(stmt_.get(), i); }
double Statement::getDouble(int i) const { return sqlite3_column_double(stmt_.get(), i); }
std::string Statement::getText(int i) const {
  // The text call comes first because it may convert the value to UTF-8, and the byte count must
  // be that of the converted text. Using the count keeps embedded zero bytes. A NULL column gives
  // an empty string; isNull tells it from real empty text.
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_.get(), i));
  if (p == nullptr) return {};
  return std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt_.get(), i)));
}

Database::Database(const std::string& path) {
  sqlite3* raw = nullptr;
  int rc =
      sqlite3_open_v2(path.c_str(), &raw,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
  // SQLite can hand back a handle even when opening fails; owning it before the check gets it
  // closed when the exception leaves.
  db_.reset(raw);
  if (rc != SQLITE_OK) {
    throw SqliteError("cannot open database " + path + ": " +
                      (raw ? sqlite3_errmsg(raw) : "out of memory"));
  }
  sqlite3_busy_timeout(raw, 5000);
  exec("PRAGMA journal_mode=WAL");
  exec("PRAGMA synchronous=NORMAL");
  // Foreign key enforcement is a setting of the connection, not of the file, so it is made on each
  // open.
  exec("PRAGMA foreign_keys=ON");
}

void Database::exec(const std::string& sql) {
  char* err = nullptr;
  if (sqlite3_exec(db_.get(), sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
    std::string msg = err ? err : "unknown error";
    sqlite3_free(err);
    throw SqliteError("exec failed: " + msg);
  }
}

}  // namespace zephion::service
