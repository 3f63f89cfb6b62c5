#pragma once

#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "access.h"
#include "collections.h"
#include "password.h"
#include "sqlite_db.h"

namespace zephion::service {

struct ListQuery {
  long long page = 1;
  long long perPage = 30;
  std::string sort;
  std::string filter;
  bool skipTotal = false;
};

struct ListResult {
  std::vector<nlohmann::json> items;  // stored records, hidden fields included
  long long page = 1;
  long long perPage = 30;
  long long totalItems = 0;
  long long totalPages = 0;
};

// A committed change, reported so realtime subscribers can be told.
struct RecordChange {
  const Collection* collection;
  std::string action;  // create, update, delete
  nlohmann::json record;
};
using ChangeListener = std::function<void(const RecordChange&)>;

// Records of every collection in one SQLite file. All access is serialised through one
// connection; number modifiers run as single UPDATE statements.
class RecordStore {
 public:
  explicit RecordStore(const std::string& path);

  void setChangeListener(ChangeListener l) { listener_ = std::move(l); }
  void close();

  ListResult list(const Collection& c, const ListQuery& q, const Auth& auth);
  nlohmann::json view(const Collection& c, const std::string& id, const Auth& auth);
  nlohmann::json create(const Collection& c, const nlohmann::json& body, const Auth& auth);
  nlohmann::json update(const Collection& c, const std::string& id, const nlohmann::json& body,
                        const Auth& auth);
  void remove(const Collection& c, const std::string& id, const Auth& auth);

  // Stored record with hidden fields, no rules applied.
  std::optional<nlohmann::json> find(const Collection& c, const std::string& id);
  std::optional<nlohmann::json> findBy(const Collection& c, const std::string& field,
                                       const std::string& value);
  // Sets a file field after its file was stored (no rules; callers check them).
  nlohmann::json setFile(const Collection& c, const std::string& id, const std::string& field,
                         const std::string& filename);
  long long count(const Collection& c);
  PasswordHasher& passwords() { return passwords_; }

 private:
  void migrate();
  nlohmann::json readRow(const Collection& c, Statement& st);
  std::string selectColumns(const Collection& c) const;
  std::optional<nlohmann::json> findLocked(const Collection& c, const std::string& id);
  nlohmann::json insertLocked(const Collection& c, nlohmann::json values);
  void publish(const Collection& c, const std::string& action, const nlohmann::json& rec);
  // The updated record, read back and reported; the store is locked by the caller.
  nlohmann::json rereadAndPublish(const Collection& c, const std::string& id);

  std::mutex mutex_;
  Database db_;
  ChangeListener listener_;
  PasswordHasher passwords_;
};

std::string nowTimestamp();

}  // namespace zephion::service
