#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace zephion::service {

enum class FieldType { Text, Number, Bool, Json, Email, File, Date };

struct Field {
  std::string name;
  FieldType type = FieldType::Text;
  bool required = false;
  bool unique = false;
  // Amounts of ZC: number modifiers round these to the cent in SQL.
  bool money = false;
};

// Who may do an action. Superusers pass every rule.
enum class RuleKind {
  SuperuserOnly,  // a null rule
  Anyone,         // an empty rule
  Owner,          // the record's owner field equals the caller's id
  FriendRequest,  // a signed-in user notifies another user of a friend request
};

struct Rule {
  RuleKind kind = RuleKind::SuperuserOnly;
  std::string ownerField;
};

struct Collection {
  std::string id;
  std::string name;
  bool auth = false;
  std::vector<Field> fields;  // without id, created, updated and the hidden auth fields
  Rule listRule, viewRule, createRule, updateRule, deleteRule;
  // Fields only a superuser may set; a request of anyone else that sets them fails its rule.
  std::set<std::string> guardedOnCreate;
  std::set<std::string> guardedOnUpdate;

  const Field* field(const std::string& name) const;
};

inline constexpr const char* kUsersId = "_pb_users_auth_";
inline constexpr const char* kSuperusersId = "pbc_3142635823";

const std::vector<Collection>& allCollections();
const Collection* findCollection(const std::string& idOrName);

}  // namespace zephion::service
