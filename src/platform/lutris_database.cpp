/*
 * Runs SQL over a Lutris database and turns rows into play times. for_each_lutris_row opens the
 * file, ties the scan budget to SQLite's progress handler and hands each row to a callback;
 * lutris_playtimes supplies one that filters and converts. Errors are not reported: a query that
 * fails or exhausts the budget midway simply leaves the rows delivered so far.
 */
#include "platform/lutris_database.h"

#if defined(_WIN32)

namespace zephion::platform {

void for_each_lutris_row(const std::string&, ScanBudget&, const char*,
                         const std::function<void(sqlite3_stmt*)>&) {}
std::vector<LutrisPlaytime> lutris_playtimes(const std::string&, ScanBudget&) { return {}; }

}  // namespace zephion::platform

#else

#include <sqlite3.h>
#include <sys/stat.h>

#include <cctype>
#include <cmath>
#include <memory>

#include "platform/wine_prefixes.h"

namespace zephion::platform {
namespace {

// sqlite3_close refuses while statements are open, so the statement's owner must be declared after
// the database's and thus be destroyed first.
struct SqliteCloser {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StatementCloser {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};

// "file:" URI of a path, so that SQLite can be told the file is immutable.
std::string sqlite_file_uri(const std::string& path) {
  std::string uri = "file:";
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (unsigned char ch : path) {
    if (std::isalnum(ch) || ch == '/' || ch == '-' || ch == '_' || ch == '.' || ch == '~') {
      uri += static_cast<char>(ch);
    } else {
      // A space becomes %20 and '?' becomes %3F; unescaped, a '?' in the path would start the
      // URI's query part.
      uri += '%';
      uri += kHex[ch >> 4];
      uri += kHex[ch & 15];
    }
  }
  return uri + "?immutable=1";
}

// The text is fetched before its size because fetching may convert the value. NULL and values over
// 4096 bytes give an empty string, not a shortened one.
std::string column_text(sqlite3_stmt* stmt, int column) {
  const unsigned char* text = sqlite3_column_text(stmt, column);
  int bytes = sqlite3_column_bytes(stmt, column);
  if (text == nullptr || bytes <= 0 || bytes > 4096) return {};
  return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(bytes));
}

}  // namespace

void for_each_lutris_row(const std::string& path, ScanBudget& budget, const char* sql,
                         const std::function<void(sqlite3_stmt*)>& row) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || budget.spent()) return;
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(sqlite_file_uri(path).c_str(), &raw,
                           SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
  // A failed open can still return a handle that needs closing, so it gets its owner before rc is
  // checked.
  std::unique_ptr<sqlite3, SqliteCloser> db(raw);
  if (rc != SQLITE_OK) return;
  sqlite3_busy_timeout(db.get(), 0);
  sqlite3_progress_handler(
      db.get(), 1000,
      [](void* budget) { return static_cast<ScanBudget*>(budget)->take_database_steps(1) ? 0 : 1; },
      &budget);
  sqlite3_stmt* raw_stmt = nullptr;
  if (sqlite3_prepare_v2(db.get(), sql, -1, &raw_stmt, nullptr) != SQLITE_OK) return;
  std::unique_ptr<sqlite3_stmt, StatementCloser> stmt(raw_stmt);
  sqlite3_bind_int(stmt.get(), 1, static_cast<int>(kMaxLauncherEntries));
  while (sqlite3_step(stmt.get()) == SQLITE_ROW) row(stmt.get());
}

std::vector<LutrisPlaytime> lutris_playtimes(const std::string& db_path, ScanBudget& budget) {
  std::vector<LutrisPlaytime> out;
  // playtime is hours (REAL) since Lutris 0.5.9; lastplayed is Unix seconds.
  const char* sql =
      "SELECT slug, name, playtime, lastplayed FROM games WHERE installed = 1 AND playtime > 0 "
      "LIMIT ?";
  for_each_lutris_row(db_path, budget, sql, [&](sqlite3_stmt* stmt) {
    int type = sqlite3_column_type(stmt, 2);
    // SQLite orders text above numbers, so a text playtime can pass the query's "playtime > 0".
    if (type != SQLITE_INTEGER && type != SQLITE_FLOAT) return;
    double hours = sqlite3_column_double(stmt, 2);
    // A century of play is corrupt data, not a player.
    if (!std::isfinite(hours) || hours <= 0 || hours > 876000) return;
    LutrisPlaytime game;
    game.slug = column_text(stmt, 0);
    game.name = column_text(stmt, 1);
    // Rounds to the nearest minute: 1.51 hours is 90.6 minutes and gives 91.
    game.minutes = std::llround(hours * 60);
    if (sqlite3_column_type(stmt, 3) == SQLITE_INTEGER) {
      sqlite3_int64 last = sqlite3_column_int64(stmt, 3);
      if (last > 0) game.last_played = last;
    }
    out.push_back(std::move(game));
  });
  return out;
}

}  // namespace zephion::platform

#endif
