#include "platform/lutris_database.h"

#if defined(_WIN32)

namespace zephion::platform {

std::vector<std::string> lutris_database_paths(const Environment&) { return {}; }
std::vector<LutrisPlaytime> lutris_playtimes(const std::string&) { return {}; }

}  // namespace zephion::platform

#else

#include <sqlite3.h>
#include <sys/stat.h>

#include <cmath>
#include <memory>

#include "platform/wine_prefixes.h"

namespace zephion::platform {
namespace {

struct SqliteCloser {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StatementCloser {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};

std::string column_text(sqlite3_stmt* stmt, int column) {
  const unsigned char* text = sqlite3_column_text(stmt, column);
  int bytes = sqlite3_column_bytes(stmt, column);
  if (text == nullptr || bytes <= 0 || bytes > 4096) return {};
  return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(bytes));
}

std::string absolute_or_empty(const std::optional<std::string>& value) {
  if (!value || value->empty() || (*value)[0] != '/') return {};
  std::string out = *value;
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

}  // namespace

std::vector<std::string> lutris_database_paths(const Environment& env) {
  std::string home = absolute_or_empty(env.get("HOME"));
  if (home.empty()) return {};
  std::string data = absolute_or_empty(env.get("XDG_DATA_HOME"));
  if (data.empty()) data = home + "/.local/share";
  return {data + "/lutris/pga.db", home + "/.var/app/net.lutris.Lutris/data/lutris/pga.db"};
}

std::vector<LutrisPlaytime> lutris_playtimes(const std::string& db_path) {
  struct stat st {};
  if (stat(db_path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  sqlite3* raw = nullptr;
  // Read-only: Lutris may have it open, and nothing of ours is ever written to it.
  int rc = sqlite3_open_v2(db_path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
  std::unique_ptr<sqlite3, SqliteCloser> db(raw);
  if (rc != SQLITE_OK) return {};
  sqlite3_busy_timeout(db.get(), 0);
  sqlite3_stmt* raw_stmt = nullptr;
  // playtime is hours (REAL) since Lutris 0.5.9; lastplayed is Unix seconds.
  const char* sql =
      "SELECT slug, name, playtime, lastplayed FROM games WHERE installed = 1 AND playtime > 0 "
      "LIMIT ?";
  if (sqlite3_prepare_v2(db.get(), sql, -1, &raw_stmt, nullptr) != SQLITE_OK) return {};
  std::unique_ptr<sqlite3_stmt, StatementCloser> stmt(raw_stmt);
  sqlite3_bind_int(stmt.get(), 1, static_cast<int>(kMaxLauncherEntries));
  std::vector<LutrisPlaytime> out;
  while (sqlite3_step(stmt.get()) == SQLITE_ROW) {
    int type = sqlite3_column_type(stmt.get(), 2);
    if (type != SQLITE_INTEGER && type != SQLITE_FLOAT) continue;
    double hours = sqlite3_column_double(stmt.get(), 2);
    // A century of play is corrupt data, not a player.
    if (!std::isfinite(hours) || hours <= 0 || hours > 876000) continue;
    LutrisPlaytime game;
    game.slug = column_text(stmt.get(), 0);
    game.name = column_text(stmt.get(), 1);
    game.minutes = std::llround(hours * 60);
    if (sqlite3_column_type(stmt.get(), 3) == SQLITE_INTEGER) {
      sqlite3_int64 last = sqlite3_column_int64(stmt.get(), 3);
      if (last > 0) game.last_played = last;
    }
    out.push_back(std::move(game));
  }
  return out;
}

}  // namespace zephion::platform

#endif
