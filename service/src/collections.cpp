/*
 * The table of record collections is built once, on first use, and then served read-only for the
 * rest of the process. build() gives each collection its fields and access rules; a rule it leaves
 * unset keeps the superuser-only default. findCollection() resolves an id or a name by scanning
 * that table, and Collection::field() does the same for a field name. Nothing alters the table
 * after it is built, so pointers into it stay valid.
 */
#include "collections.h"

namespace zephion::service {

// The match is exact, case included. The pointer leads into this object's own vector, so it must
// not outlive the Collection or a change to its fields.
const Field* Collection::field(const std::string& n) const {
  for (const auto& f : fields) {
    if (f.name == n) return &f;
  }
  return nullptr;
}

namespace {

// The argument names the record field compared with the caller's id: "id" on users lets an account
// act on itself, "user_id" elsewhere picks the rows that carry that account's id.
Rule owner(const std::string& f) { return {RuleKind::Owner, f}; }
const Rule kAnyone{RuleKind::Anyone, ""};
const Rule kSuperuser{RuleKind::SuperuserOnly, ""};

std::vector<Collection> build() {
  using T = FieldType;
  std::vector<Collection> all;

  Collection users;
  users.id = kUsersId;
  users.name = "users";
  users.auth = true;
  // The flags are positional: required, unique, money. So "email" is required and unique, while
  // the balances are neither but count as money.
  users.fields = {{"email", T::Email, true, true},
                  {"emailVisibility", T::Bool},
                  {"verified", T::Bool},
                  {"username", T::Text, true, true},
                  {"name", T::Text},
                  {"avatar", T::File},
                  {"balance", T::Number, false, false, true},
                  {"balance_store_cashback", T::Number, false, false, true},
                  {"role", T::Json}};
  users.listRule = kAnyone;
  users.viewRule = kAnyone;
  users.createRule = kAnyone;
  users.updateRule = owner("id");
  users.deleteRule = owner("id");
  // Sign-up is open to anyone, so a new account must not be able to choose these values for
  // itself.
  users.guardedOnCreate = {"verified", "role", "balance", "balance_store_cashback"};
  users.guardedOnUpdate = {"verified", "role"};
  all.push_back(users);

  // No rule is set here, so all five actions stay with superusers.
  Collection superusers;
  superusers.id = kSuperusersId;
  superusers.name = "_superusers";
  superusers.auth = true;
  superusers.fields = {{"email", T::Email, true, true}};
  all.push_back(superusers);

  Collection grants;
  grants.id = "pbc_1840721301";
  grants.name = "desktop_reward_grants";
  grants.fields = {{"user_id", T::Text, true}, {"amount", T::Number, false, false, true},
                   {"grant_type", T::Text},    {"decision_reason", T::Text},
                   {"status", T::Text},        {"details", T::Json}};
  // Owners can read their grants; creating, changing and deleting them stays superuser-only by
  // default.
  grants.listRule = owner("user_id");
  grants.viewRule = owner("user_id");
  all.push_back(grants);

  Collection wallet;
  wallet.id = "pbc_2947185640";
  wallet.name = "wallet_transactions";
  wallet.fields = {{"user_id", T::Text, true},
                   {"type", T::Text, true},
                   {"amount", T::Number, false, false, true},
                   {"details", T::Json}};
  wallet.listRule = owner("user_id");
  wallet.viewRule = owner("user_id");
  wallet.createRule = owner("user_id");
  all.push_back(wallet);

  Collection discord;
  discord.id = "pbc_3374820615";
  discord.name = "discord_accounts";
  discord.fields = {{"user_id", T::Text, true}, {"discord_id", T::Text}, {"username", T::Text}};
  discord.listRule = owner("user_id");
  discord.viewRule = owner("user_id");
  all.push_back(discord);

  Collection notes;
  notes.id = "pbc_2301922722";
  notes.name = "notifications";
  notes.fields = {{"user_id", T::Text, true}, {"type", T::Text, true}, {"title_en", T::Text},
                  {"title_ar", T::Text},      {"body_en", T::Text},    {"body_ar", T::Text},
                  {"is_read", T::Bool},       {"data", T::Json}};
  notes.listRule = owner("user_id");
  notes.viewRule = owner("user_id");
  // An owner rule would not do here: the sender writes a row whose user_id is somebody else's.
  notes.createRule = {RuleKind::FriendRequest, "user_id"};
  notes.updateRule = owner("user_id");
  notes.deleteRule = owner("user_id");
  // The recipient may mark a notification read, nothing else.
  notes.guardedOnUpdate = {"user_id", "type", "title_en", "title_ar", "body_en", "body_ar", "data"};
  all.push_back(notes);

  Collection external;
  external.id = "pbc_2281828961";
  external.name = "_externalAuths";
  external.fields = {{"collectionRef", T::Text, true},
                     {"recordRef", T::Text, true},
                     {"provider", T::Text, true},
                     {"providerId", T::Text, true}};
  external.listRule = owner("recordRef");
  external.viewRule = owner("recordRef");
  external.deleteRule = owner("recordRef");
  all.push_back(external);

  (void)kSuperuser;
  return all;
}

}  // namespace

const std::vector<Collection>& allCollections() {
  // Initialisation of a local static runs once even when several threads make the first call
  // together.
  static const std::vector<Collection> all = build();
  return all;
}

const Collection* findCollection(const std::string& idOrName) {
  for (const auto& c : allCollections()) {
    // Callers may pass either form, for example a name taken from a URL or the constant kUsersId.
    if (c.id == idOrName || c.name == idOrName) return &c;
  }
  return nullptr;
}

}  // namespace zephion::service
