/*
 * Decides whether a caller may reach a stored record and which of its fields leave the service.
 * Both functions take the raw record, since the owner check may need fields that the visible copy
 * lacks.
 */
#include "access.h"

namespace zephion::service {

bool passesRule(const Rule& rule, const nlohmann::json& raw, const Auth& auth) {
  if (auth.superuser()) return true;
  switch (rule.kind) {
    case RuleKind::Anyone:
      return true;
    case RuleKind::Owner: {
      // An empty id would otherwise match a record whose owner field is empty.
      if (!auth.signedIn() || auth.id.empty()) return false;
      auto it = raw.find(rule.ownerField);
      return it != raw.end() && it->is_string() && it->get<std::string>() == auth.id;
    }
    default:
      return false;
  }
}

nlohmann::json visibleRecord(const Collection& c, const nlohmann::json& raw, const Auth& auth) {
  nlohmann::json out = raw;
  out.erase("password");
  out.erase("tokenKey");
  out["collectionId"] = c.id;
  out["collectionName"] = c.name;
  if (c.auth) {
    // The collection is compared too, as an id identifies a record only within its collection.
    const bool owner = auth.collection == &c && auth.id == raw.value("id", "");
    if (!owner && !auth.superuser() && !raw.value("emailVisibility", false)) out.erase("email");
  }
  return out;
}

}  // namespace zephion::service
