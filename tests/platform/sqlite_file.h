#pragma once
// A small SQLite database made from SQL text, as a launcher's database fixture.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>

namespace zephion::testing {

// Creates `file` (and its folders) and runs `sql` in it; the test fails when SQLite refuses.
inline void write_sqlite_database(const std::filesystem::path& file, const std::string& sql) {
  std::filesystem::create_directories(file.parent_path());
  sqlite3* raw = nullptr;
  const int opened = sqlite3_open(file.c_str(), &raw);
  std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db(raw, &sqlite3_close);
  ASSERT_EQ(opened, SQLITE_OK) << file;
  char* error = nullptr;
  const int rc = sqlite3_exec(db.get(), sql.c_str(), nullptr, nullptr, &error);
  std::unique_ptr<char, decltype(&sqlite3_free)> message(error, &sqlite3_free);
  ASSERT_EQ(rc, SQLITE_OK) << (message ? message.get() : "");
}

}  // namespace zephion::testing
