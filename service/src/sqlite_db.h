/*
 * Owns SQLite handles through unique_ptr and offers parameter binding, row reading and
 * transactions on top of them. Database::prepare creates a Statement that borrows the connection,
 * and a Transaction borrows the Database, so neither may be used once the connection is gone.
 * Failures are thrown as SqliteError, except in destructors.
 */
#pragma once

#include <sqlite3.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace zephion::service {

struct SqliteError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A value bound to a statement parameter; never spliced into SQL text.
using SqlValue = std::variant<std::nullptr_t, long long, double, std::string>;

class Statement {
 public:
  Statement(sqlite3* db, const std::string& sql);
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  Statement(Statement&&) noexcept = default;
  Statement& operator=(Statement&&) noexcept = default;

  void bind(int index, const SqlValue& value);
  void bindAll(const std::vector<SqlValue>& values);
  // Returns true while a row is available.
  bool step();
  void run();

  int columnCount() const;
  std::string columnName(int i) const;
  int columnType(int i) const;
  bool isNull(int i) const;
  long long getInt(int i) const;
  double getDouble(int i) const;
  std::string getText(int i) const;

 private:
  struct Finalizer {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
  };
  sqlite3* db_;
  std::unique_ptr<sqlite3_stmt, Finalizer> stmt_;
};

class Database {
 public:
  explicit Database(const std::string& path);
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  void exec(const std::string& sql);
  Statement prepare(const std::string& sql) { return Statement(db_.get(), sql); }
  int changes() const { return sqlite3_changes(db_.get()); }
  // sqlite3_close_v2 puts off the real close until outstanding statements are finalized. The
  // handle is null afterwards, so no prepare or exec may follow.
  void close() { db_.reset(); }

 private:
  struct Closer {
    void operator()(sqlite3* d) const { sqlite3_close_v2(d); }
  };
  std::unique_ptr<sqlite3, Closer> db_;
};

// Rolls back unless commit() ran; keeps multi-statement writes atomic.
class Transaction {
 public:
  // IMMEDIATE takes the write lock here, so waiting for another writer happens before any work is
  // done. SQLite can't nest BEGIN: a second Transaction on the same connection throws.
  explicit Transaction(Database& db) : db_(db) { db_.exec("BEGIN IMMEDIATE"); }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  ~Transaction() {
    if (!done_) {
      // An exception leaving a destructor would end the program, and ROLLBACK fails if SQLite has
      // already ended the transaction.
      try {
        db_.exec("ROLLBACK");
      } catch (...) {
      }
    }
  }
  void commit() {
    db_.exec("COMMIT");
    // Reached only when COMMIT succeeded; if it throws, the destructor still rolls back.
    done_ = true;
  }

 private:
  Database& db_;
  bool done_ = false;
};

}  // namespace zephion::service
