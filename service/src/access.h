#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "collections.h"

namespace zephion::service {

// The caller of a request: a guest, a user or a superuser.
struct Auth {
  const Collection* collection = nullptr;
  std::string id;
  nlohmann::json record;  // the stored record, hidden fields included

  bool signedIn() const { return collection != nullptr; }
  bool superuser() const { return collection != nullptr && collection->id == kSuperusersId; }
  bool sameAs(const Auth& o) const { return collection == o.collection && id == o.id; }
};

// Whether `raw` passes a list or view rule for `auth` (superusers pass everything).
bool passesRule(const Rule& rule, const nlohmann::json& raw, const Auth& auth);

// The record as `auth` may see it: hidden fields removed, e-mail only for its owner (or when
// made visible), plus collectionId and collectionName.
nlohmann::json visibleRecord(const Collection& c, const nlohmann::json& raw, const Auth& auth);

}  // namespace zephion::service
