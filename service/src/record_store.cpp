/*
 * Stores each collection as one SQLite table and applies its rules, validation and uniqueness
 * checks around the reads and writes. mutex_ guards the connection: findLocked, insertLocked,
 * rereadAndPublish and publish expect it to be held already, while find, list, create and the
 * other entry points take it themselves. list joins rule, filter and sort into one query with
 * bound values. create and update check the request before locking, then write and tell listener_
 * about the change under the same lock. Rows are read by position, so selectColumns and readRow
 * must change together.
 */
#include "record_store.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <regex>
#include <set>

#include "api_error.h"
#include "comma_list.h"
#include "crypto.h"
#include "filter.h"
#include "password.h"
#include "validation.h"

namespace zephion::service {

using nlohmann::json;

// UTC time as text. The parts have fixed widths, 7 milliseconds being written as 007, so sorting
// the text sorts by time as long as years have four digits.
std::string nowTimestamp() {
  using namespace std::chrono;
  auto now = system_clock::now();
  auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  std::time_t t = system_clock::to_time_t(now);
  std::tm tm{};
  // gmtime_r fills the local tm, so calls from several threads do not share a buffer.
  gmtime_r(&t, &tm);
  char buf[96];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
  return buf;
}

namespace {

// Adds the quotes and nothing else, so the name must be a known table, column or index name and
// not client text.
std::string quoteIdent(const std::string& name) { return "\"" + name + "\""; }

// The NOT NULL types carry a default because SQLite refuses to add a NOT NULL column without one
// to an existing table, which migrate does. Only Json columns can hold NULL.
std::string columnType(FieldType t) {
  switch (t) {
    case FieldType::Number:
      return "REAL NOT NULL DEFAULT 0";
    case FieldType::Bool:
      return "INTEGER NOT NULL DEFAULT 0";
    case FieldType::Json:
      return "TEXT DEFAULT NULL";
    default:
      return "TEXT NOT NULL DEFAULT ''";
  }
}

// The value must already have the field's type, as it does after castAndValidate: get throws on a
// mismatch, and null is accepted only for Json.
SqlValue toSql(const Field& f, const json& v) {
  switch (f.type) {
    case FieldType::Number:
      return v.get<double>();
    case FieldType::Bool:
      return static_cast<long long>(v.get<bool>() ? 1 : 0);
    case FieldType::Json:
      if (v.is_null()) return nullptr;
      return v.dump();
    default:
      return v.get<std::string>();
  }
}

// Names a filter or sort may use: the collection's own fields, plus the caller's id.
NameResolver resolverFor(const Collection& c, const Auth& auth) {
  // The lambda holds c and auth by reference, so it must not outlive the call that made it.
  return [&c, &auth](const std::string& name) -> std::optional<ResolvedName> {
    // The two request names resolve to a value instead of a column; compileSort relies on that
    // difference to refuse them.
    if (name == "@request.auth.id") return ResolvedName{"", {}, SqlValue(auth.id)};
    if (name == "@request.auth.collectionName") {
      return ResolvedName{"", {}, SqlValue(auth.collection ? auth.collection->name : "")};
    }
    if (name == "id" || name == "created" || name == "updated") {
      return ResolvedName{quoteIdent(name), {}, std::nullopt};
    }
    const Field* f = c.field(name);
    // password and tokenKey are kept outside the collection's fields, so a filter or sort naming
    // them ends here as unknown.
    if (f == nullptr) return std::nullopt;
    // For these callers a hidden address reads as NULL. The own-row exception needs a caller from
    // this same collection, since an equal id in another collection is a different account.
    if (c.auth && f->type == FieldType::Email && !auth.superuser()) {
      // Hidden e-mail addresses must not be found by filtering or sorting on them.
      return ResolvedName{
          "(CASE WHEN \"emailVisibility\" = 1 OR \"id\" = ? THEN \"email\" ELSE NULL END)",
          {SqlValue(auth.collection == &c ? auth.id : std::string())},
          std::nullopt};
    }
    return ResolvedName{quoteIdent(name), {}, std::nullopt};
  };
}

// Turns "-created,title" into "created" DESC, "title" ASC, with the column names quoted. Column
// parameters are gathered in term order because the placeholders are matched by position.
SqlFragment compileSort(const std::string& sort, const NameResolver& resolve) {
  SqlFragment out;
  size_t terms = 0;
  for (std::string term : commaList(sort)) {
    std::string dir = " ASC";
    if (term[0] == '-' || term[0] == '+') {
      if (term[0] == '-') dir = " DESC";
      term.erase(0, 1);
    }
    // Eight terms are accepted; the ninth is refused with 400.
    if (++terms > 8) throw ApiError(400, kBadRequest);
    std::string expr;
    if (term == "@random") {
      expr = "RANDOM()";
    } else if (term == "@rowid") {
      expr = "rowid";
    } else {
      auto r = resolve(term);
      if (!r || r->value) throw ApiError(400, kBadRequest);
      expr = r->column;
      out.params.insert(out.params.end(), r->columnParams.begin(), r->columnParams.end());
    }
    if (!out.sql.empty()) out.sql += ", ";
    out.sql += expr + dir;
  }
  return out;
}

// The SQL form of a list rule; nullopt when the caller may see every row.
std::optional<SqlFragment> ruleCondition(const Rule& rule, const Auth& auth) {
  if (auth.superuser()) return std::nullopt;
  switch (rule.kind) {
    case RuleKind::Anyone:
      return std::nullopt;
    case RuleKind::Owner:
      // A guest gets a condition that matches no row, so an owner-only list comes back empty and
      // not as an error.
      if (!auth.signedIn()) return SqlFragment{"0", {}};
      return SqlFragment{quoteIdent(rule.ownerField) + " = ?", {SqlValue(auth.id)}};
    default:
      // The remaining kinds have no form for a list, so they match nothing.
      return SqlFragment{"0", {}};
  }
}

// A text member of a client-sent JSON value; anything else reads as empty, never a failure.
std::string textMember(const json& v, const char* key) {
  if (!v.is_object()) return {};
  auto it = v.find(key);
  return it != v.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Renewing a record's token key ends every token issued before.
std::string newTokenKey() {
  return randomString(50, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
}

const char* kOnlySuperusers = "Only superusers can perform this action.";

// Recognises keys such as "amount+" and "amount-", giving field "amount" with sign 1 or -1. It
// applies only to Number fields, and field and sign are set only when it returns true.
bool isNumberModifier(const Collection& c, const std::string& key, std::string& field, int& sign) {
  if (key.size() < 2) return false;
  char last = key.back();
  if (last != '+' && last != '-') return false;
  const Field* f = c.field(key.substr(0, key.size() - 1));
  if (f == nullptr || f->type != FieldType::Number) return false;
  field = f->name;
  sign = last == '+' ? 1 : -1;
  return true;
}

}  // namespace

RecordStore::RecordStore(const std::string& path) : db_(path) { migrate(); }

// Taking the lock lets a running store call finish before the database closes.
void RecordStore::close() {
  std::lock_guard lock(mutex_);
  db_.close();
}

// Runs on each start. Every step either says IF NOT EXISTS or first looks at the columns present,
// so a table that is up to date is left as it was.
void RecordStore::migrate() {
  std::lock_guard lock(mutex_);
  for (const auto& c : allCollections()) {
    std::string sql =
        "CREATE TABLE IF NOT EXISTS " + quoteIdent(c.name) + " (\"id\" TEXT PRIMARY KEY NOT NULL";
    for (const auto& f : c.fields) {
      sql += ", " + quoteIdent(f.name) + " " + columnType(f.type);
      // BINARY makes a plain "=" on text case-sensitive, as in findBy; the unique index below sets
      // its own collation.
      if (f.type == FieldType::Text || f.type == FieldType::Email) sql += " COLLATE BINARY";
    }
    if (c.auth) sql += ", \"password\" TEXT NOT NULL DEFAULT '', \"tokenKey\" TEXT NOT NULL";
    sql += ", \"created\" TEXT NOT NULL, \"updated\" TEXT NOT NULL)";
    db_.exec(sql);
    // A data folder from an older build lacks the fields added since; add them in place.
    std::set<std::string> present;
    auto info = db_.prepare("SELECT name FROM pragma_table_info(?)");
    info.bind(1, c.name);
    while (info.step()) present.insert(info.getText(0));
    for (const auto& f : c.fields) {
      if (!present.count(f.name)) {
        db_.exec("ALTER TABLE " + quoteIdent(c.name) + " ADD COLUMN " + quoteIdent(f.name) + " " +
                 columnType(f.type));
      }
    }
    // Indexes come after the added columns, since an index may name a column that was missing
    // until now.
    for (const auto& f : c.fields) {
      if (f.unique) {
        // NOCASE makes "Ann" and "ann" clash. Empty strings are left out of the index, so many
        // rows may leave a unique field blank.
        db_.exec("CREATE UNIQUE INDEX IF NOT EXISTS " + quoteIdent("idx_" + c.name + "_" + f.name) +
                 " ON " + quoteIdent(c.name) + " (" + quoteIdent(f.name) +
                 " COLLATE NOCASE) WHERE " + quoteIdent(f.name) + " != ''");
      }
      // Owner lookups, newest first, are what the app lists most.
      if (f.name == "user_id" || f.name == "recordRef") {
        db_.exec("CREATE INDEX IF NOT EXISTS " + quoteIdent("idx_" + c.name + "_" + f.name) +
                 " ON " + quoteIdent(c.name) + " (" + quoteIdent(f.name) + ", \"created\")");
      }
    }
  }
}

std::string RecordStore::selectColumns(const Collection& c) const {
  std::string cols = "\"id\"";
  for (const auto& f : c.fields) cols += ", " + quoteIdent(f.name);
  if (c.auth) cols += ", \"password\", \"tokenKey\"";
  cols += ", \"created\", \"updated\"";
  return cols;
}

// Walks the columns in the order selectColumns lists them. With two fields in an auth collection:
// id is 0, the fields 1 and 2, password 3, tokenKey 4, created 5 and updated 6.
json RecordStore::readRow(const Collection& c, Statement& st) {
  json r = json::object();
  int i = 0;
  r["id"] = st.getText(i++);
  for (const auto& f : c.fields) {
    switch (f.type) {
      case FieldType::Number:
        r[f.name] = st.getDouble(i);
        break;
      case FieldType::Bool:
        r[f.name] = st.getInt(i) != 0;
        break;
      case FieldType::Json:
        // Parsing runs without exceptions; text that is not valid JSON comes back discarded and is
        // read as null, so one bad cell does not fail the whole list.
        r[f.name] = st.isNull(i) ? json(nullptr) : json::parse(st.getText(i), nullptr, false);
        if (r[f.name].is_discarded()) r[f.name] = nullptr;
        break;
      default:
        r[f.name] = st.getText(i);
        break;
    }
    ++i;
  }
  // Raw records carry the password hash and token key, so they must be filtered before they leave
  // the service.
  if (c.auth) {
    r["password"] = st.getText(i++);
    r["tokenKey"] = st.getText(i++);
  }
  r["created"] = st.getText(i++);
  r["updated"] = st.getText(i++);
  return r;
}

std::optional<json> RecordStore::findLocked(const Collection& c, const std::string& id) {
  auto st = db_.prepare("SELECT " + selectColumns(c) + " FROM " + quoteIdent(c.name) +
                        " WHERE \"id\" = ?");
  st.bind(1, id);
  if (!st.step()) return std::nullopt;
  return readRow(c, st);
}

std::optional<json> RecordStore::find(const Collection& c, const std::string& id) {
  std::lock_guard lock(mutex_);
  return findLocked(c, id);
}

std::optional<json> RecordStore::findBy(const Collection& c, const std::string& field,
                                        const std::string& value) {
  // The field name goes into the SQL text, so it must be one the collection knows; an unknown name
  // counts as no match.
  if (c.field(field) == nullptr) return std::nullopt;
  std::lock_guard lock(mutex_);
  auto st = db_.prepare("SELECT " + selectColumns(c) + " FROM " + quoteIdent(c.name) + " WHERE " +
                        quoteIdent(field) + " = ? LIMIT 1");
  st.bind(1, value);
  if (!st.step()) return std::nullopt;
  return readRow(c, st);
}

// Counts the whole table with no access rule applied.
long long RecordStore::count(const Collection& c) {
  std::lock_guard lock(mutex_);
  auto st = db_.prepare("SELECT COUNT(*) FROM " + quoteIdent(c.name));
  st.step();
  return st.getInt(0);
}

ListResult RecordStore::list(const Collection& c, const ListQuery& q, const Auth& auth) {
  // Only a superuser-only collection is refused outright. Other rules narrow the rows instead.
  if (c.listRule.kind == RuleKind::SuperuserOnly && !auth.superuser()) {
    throw ApiError(403, kOnlySuperusers);
  }
  auto resolve = resolverFor(c, auth);
  std::string where;
  std::vector<SqlValue> params;
  if (auto rule = ruleCondition(c.listRule, auth)) {
    where = "(" + rule->sql + ")";
    params = rule->params;
  }
  // Both parts are bracketed, so an OR in the filter cannot widen the rule: (rule) AND (a OR b).
  // The filter's parameters follow the rule's, as their placeholders do.
  if (!q.filter.empty()) {
    SqlFragment f;
    try {
      f = compileFilter(q.filter, resolve);
    } catch (const FilterError&) {
      throw ApiError(400, kBadRequest);
    }
    where += where.empty() ? "(" + f.sql + ")" : " AND (" + f.sql + ")";
    params.insert(params.end(), f.params.begin(), f.params.end());
  }
  SqlFragment order = compileSort(q.sort, resolve);
  // True when the first sort term is descending, that is when " DESC" comes before the first
  // comma. For "title" ASC, "created" DESC the comma comes first, so it is false.
  const bool firstDesc =
      order.sql.find(" DESC") != std::string::npos &&
      (order.sql.find(',') == std::string::npos || order.sql.find(" DESC") < order.sql.find(','));
  // rowid breaks ties, so rows with equal sort values keep one order and are not repeated or
  // skipped between pages. It follows the direction of the first term.
  std::string orderSql =
      order.sql.empty() ? "rowid" : order.sql + (firstDesc ? ", rowid DESC" : ", rowid");

  ListResult out;
  out.page = q.page;
  out.perPage = q.perPage;
  const std::string from = " FROM " + quoteIdent(c.name) + (where.empty() ? "" : " WHERE " + where);

  // One lock covers the count and the page, so no write through this store falls between them.
  std::lock_guard lock(mutex_);
  if (q.skipTotal) {
    // -1 says the totals were not counted, as opposed to an empty result.
    out.totalItems = -1;
    out.totalPages = -1;
  } else {
    auto st = db_.prepare("SELECT COUNT(*)" + from);
    st.bindAll(params);
    st.step();
    out.totalItems = st.getInt(0);
    // Rounds up: 61 rows at 30 a page give (61 + 29) / 30 = 3 pages, and 0 rows give 0. perPage
    // must be above zero, which the list route sees to.
    out.totalPages = (out.totalItems + q.perPage - 1) / q.perPage;
  }
  auto st = db_.prepare("SELECT " + selectColumns(c) + from + " ORDER BY " + orderSql +
                        " LIMIT ? OFFSET ?");
  std::vector<SqlValue> all = params;
  // Values go in the order their placeholders stand: conditions, sort, limit, offset. Page 3 at 30
  // a page skips 60 rows.
  all.insert(all.end(), order.params.begin(), order.params.end());
  all.emplace_back(q.perPage);
  all.emplace_back((q.page - 1) * q.perPage);
  st.bindAll(all);
  while (st.step()) out.items.push_back(readRow(c, st));
  return out;
}

json RecordStore::view(const Collection& c, const std::string& id, const Auth& auth) {
  if (c.viewRule.kind == RuleKind::SuperuserOnly && !auth.superuser()) {
    throw ApiError(403, kOnlySuperusers);
  }
  auto rec = find(c, id);
  // A missing record and one the rule bars give the same 404, so the reply does not reveal that a
  // record exists.
  if (!rec || !passesRule(c.viewRule, *rec, auth)) throw notFound();
  return *rec;
}

// Expects the lock to be held, an id, and a value of the right type for each field. A missing key
// reads as null, which toSql accepts only for Json fields. No rule or uniqueness check happens
// here.
json RecordStore::insertLocked(const Collection& c, json values) {
  std::string cols = "\"id\"";
  std::string marks = "?";
  std::vector<SqlValue> params{values["id"].get<std::string>()};
  for (const auto& f : c.fields) {
    cols += ", " + quoteIdent(f.name);
    marks += ", ?";
    params.push_back(toSql(f, values[f.name]));
  }
  if (c.auth) {
    cols += ", \"password\", \"tokenKey\"";
    marks += ", ?, ?";
    params.emplace_back(values.value("password", ""));
    params.emplace_back(values.value("tokenKey", ""));
  }
  // One reading of the clock serves both columns, so a new record has equal created and updated
  // times.
  const std::string now = nowTimestamp();
  cols += ", \"created\", \"updated\"";
  marks += ", ?, ?";
  params.emplace_back(now);
  params.emplace_back(now);
  auto st =
      db_.prepare("INSERT INTO " + quoteIdent(c.name) + " (" + cols + ") VALUES (" + marks + ")");
  st.bindAll(params);
  st.run();
  // Reads the row back, so callers get it in the same shape as any other read.
  return *findLocked(c, values["id"].get<std::string>());
}

json RecordStore::rereadAndPublish(const Collection& c, const std::string& id) {
  auto rec = findLocked(c, id);
  // An UPDATE that matches no row is not an error in SQL, so a record deleted before the lock was
  // taken shows up here as a 404.
  if (!rec) throw notFound();
  publish(c, "update", *rec);
  return *rec;
}

// Called with the store locked, so subscribers see changes in commit order.
void RecordStore::publish(const Collection& c, const std::string& action, const json& rec) {
  // The listener runs inside the lock, so a slow one holds up the whole store. Without a listener
  // the change is not reported.
  if (listener_) listener_(RecordChange{&c, action, rec});
}

json RecordStore::create(const Collection& c, const json& body, const Auth& auth) {
  const char* failed = "Failed to create record.";
  if (c.createRule.kind == RuleKind::SuperuserOnly && !auth.superuser()) {
    throw ApiError(403, kOnlySuperusers);
  }
  if (!body.is_object()) throw ApiError(400, failed);

  json errors = json::object();
  if (c.auth) {
    // Password errors are sent on their own, before the other fields are looked at.
    validateNewPassword(body, errors, true);
    if (!errors.empty()) throw ApiError(400, failed, errors);
  }
  json values = json::object();
  // An empty string counts as no id, and one is generated further down.
  if (body.contains("id") && !(body["id"].is_string() && body["id"].get<std::string>().empty())) {
    if (auto e = validateRecordId(body["id"])) {
      errors["id"] = *e;
    } else {
      values["id"] = body["id"];
    }
  }
  for (const auto& f : c.fields) {
    auto it = body.find(f.name);
    // A field missing from the body is checked as null, so castAndValidate decides whether it may
    // be left out.
    json v = it == body.end() ? json(nullptr) : *it;
    if (auto e = castAndValidate(f, v)) {
      errors[f.name] = *e;
    } else {
      values[f.name] = v;
    }
  }
  if (c.auth && !errors.contains("username")) {
    if (auto e = validateUsername(values, c)) errors["username"] = *e;
  }
  if (!errors.empty()) throw ApiError(400, failed, errors);

  if (!auth.superuser()) {
    for (const auto& g : c.guardedOnCreate) {
      // The mere presence of a guarded field is refused, whatever its value.
      if (body.contains(g)) throw ApiError(400, failed);
    }
    bool allowed = true;
    if (c.createRule.kind == RuleKind::Owner) {
      // The new record must name the caller as its owner.
      allowed = auth.signedIn() && !auth.id.empty() &&
                values.value(c.createRule.ownerField, "") == auth.id;
    } else if (c.createRule.kind == RuleKind::FriendRequest) {
      const json& data = values["data"];
      // The sender must be signed in from the users collection, address someone else in user_id
      // and name themselves as data.senderId.
      allowed = auth.signedIn() && auth.collection->id == kUsersId &&
                values.value("type", "") == "friend_request" &&
                values.value("user_id", "") != auth.id && textMember(data, "senderId") == auth.id;
    }
    if (!allowed) throw ApiError(400, failed);
  }
  if (c.auth) {
    // Hashing comes before the lock, so other store calls do not wait for it.
    values["password"] = passwords_.hash(body["password"].get<std::string>());
    values["tokenKey"] = newTokenKey();
  }
  if (!values.contains("id")) values["id"] = randomId();

  std::vector<RecordChange> changes;
  json created;
  {
    std::lock_guard lock(mutex_);
    if (c.createRule.kind == RuleKind::FriendRequest) {
      const Collection* users = findCollection(kUsersId);
      // Checked under the lock that also covers the insert, so the recipient cannot be removed in
      // between. This holds for superusers too.
      if (!findLocked(*users, values.value("user_id", ""))) {
        throw ApiError(
            400, failed,
            {{"user_id",
              fieldError("validation_missing_rel_records",
                         "Failed to find all relation records with the provided ids.")}});
      }
    }
    if (findLocked(c, values["id"].get<std::string>())) {
      errors["id"] = fieldError("validation_not_unique", "Value must be unique.");
    }
    for (const auto& f : c.fields) {
      // Blank values are skipped and case is ignored, matching the unique index. Testing first
      // lets the client get an error for each field instead of a failed insert.
      if (!f.unique || values[f.name].get<std::string>().empty()) continue;
      auto st = db_.prepare("SELECT 1 FROM " + quoteIdent(c.name) + " WHERE " + quoteIdent(f.name) +
                            " = ? COLLATE NOCASE LIMIT 1");
      st.bind(1, values[f.name].get<std::string>());
      if (st.step()) errors[f.name] = fieldError("validation_not_unique", "Value must be unique.");
    }
    if (!errors.empty()) throw ApiError(400, failed, errors);

    // The record and a grant that follows from it are committed together, and listeners hear of
    // them only after the commit, the record first.
    Transaction tx(db_);
    created = insertLocked(c, values);
    changes.push_back({&c, "create", created});
    // The service decides desktop rewards itself: each reported reward becomes a grant.
    if (c.name == "wallet_transactions" && created.value("type", "") == "desktop_reward") {
      const Collection* grants = findCollection("desktop_reward_grants");
      const json& d = created["details"];
      json g = {{"id", randomId()},
                {"user_id", created["user_id"]},
                {"amount", created["amount"]},
                {"grant_type", textMember(d, "grantType")},
                {"decision_reason", textMember(d, "reason")},
                {"status", "approved"},
                {"details", d}};
      // The grant goes straight to insertLocked, so the create rule of its own collection does not
      // apply.
      changes.push_back({grants, "create", insertLocked(*grants, g)});
    }
    tx.commit();
    for (const auto& ch : changes) publish(*ch.collection, ch.action, ch.record);
  }
  return created;
}

json RecordStore::update(const Collection& c, const std::string& id, const json& body,
                         const Auth& auth) {
  const char* failed = "Failed to update record.";
  if (c.updateRule.kind == RuleKind::SuperuserOnly && !auth.superuser()) {
    throw ApiError(403, kOnlySuperusers);
  }
  auto existing = find(c, id);
  if (!existing || !passesRule(c.updateRule, *existing, auth)) throw notFound();
  if (!body.is_object()) throw ApiError(400, failed);
  if (!auth.superuser()) {
    for (const auto& g : c.guardedOnUpdate) {
      // Guarded fields answer 404, like a record the caller may not change.
      if (body.contains(g)) throw notFound();
    }
  }

  json errors = json::object();
  // Sending the same id back is allowed; only a different one is an error.
  if (body.contains("id") && body["id"] != existing->at("id")) {
    errors["id"] = fieldError("validation_pk_change", "The record primary key cannot be changed.");
    throw ApiError(400, failed, errors);
  }

  bool renewKey = false;
  std::optional<std::string> newHash;
  // Either password member starts a password change, so a lone passwordConfirm is validated and
  // not ignored. Superusers need not give the old password.
  if (c.auth && (body.contains("password") || body.contains("passwordConfirm"))) {
    validateNewPassword(body, errors, false);
    if (errors.empty() && !auth.superuser()) {
      const json& old = body.contains("oldPassword") ? body["oldPassword"] : json(nullptr);
      if (!old.is_string() ||
          !passwords_.verify(existing->value("password", ""), old.get<std::string>())) {
        errors["oldPassword"] =
            fieldError("validation_invalid_old_password", "Missing or invalid old password.");
      }
    }
    if (!errors.empty()) throw ApiError(400, failed, errors);
    newHash = passwords_.hash(body["password"].get<std::string>());
    renewKey = true;
  }

  std::vector<std::pair<const Field*, json>> sets;
  std::vector<std::pair<const Field*, double>> mods;
  for (const auto& f : c.fields) {
    auto it = body.find(f.name);
    // Fields the body leaves out keep their stored value.
    if (it == body.end()) continue;
    json v = *it;
    if (auto e = castAndValidate(f, v)) {
      errors[f.name] = *e;
      continue;
    }
    // Sending the current address again does not renew the key, so tokens survive an update that
    // changes nothing there.
    if (c.auth && f.type == FieldType::Email && v != existing->at(f.name)) renewKey = true;
    sets.emplace_back(&f, v);
  }
  for (auto it = body.begin(); it != body.end(); ++it) {
    std::string field;
    int sign = 0;
    if (!isNumberModifier(c, it.key(), field, sign)) continue;
    // The guard list was tested against the plain key above, so "amount+" has to be tested again
    // under its base name "amount".
    if (!auth.superuser() && c.guardedOnUpdate.count(field)) throw notFound();
    const Field* f = c.field(field);
    const double delta = sign * numberFrom(it.value());
    // A plain value in the same request comes first; the modifier then adds to it.
    auto set = std::find_if(sets.begin(), sets.end(), [f](const auto& s) { return s.first == f; });
    if (set != sets.end()) {
      // With "amount" 10 and "amount-" 2.5 in one body, the delta is -2.5 and the value set is
      // 7.5. Money fields are rounded to two decimals.
      double v = set->second.get<double>() + delta;
      set->second = f->money ? std::round(v * 100) / 100 : v;
    } else {
      mods.emplace_back(f, delta);
    }
  }
  if (c.auth && !errors.contains("username")) {
    // The username is judged on the record as it would stand after the update, since the body may
    // hold only some of its fields.
    json merged = *existing;
    for (auto& [f, v] : sets) merged[f->name] = v;
    if (auto e = validateUsername(merged, c)) errors["username"] = *e;
  }
  if (!errors.empty()) throw ApiError(400, failed, errors);

  json updated;
  {
    std::lock_guard lock(mutex_);
    for (auto& [f, v] : sets) {
      if (!f->unique || v.get<std::string>().empty()) continue;
      // The record's own row is left out, so it may keep its value or change only the case.
      auto st = db_.prepare("SELECT 1 FROM " + quoteIdent(c.name) + " WHERE " +
                            quoteIdent(f->name) + " = ? COLLATE NOCASE AND \"id\" != ? LIMIT 1");
      st.bind(1, v.get<std::string>());
      st.bind(2, id);
      if (st.step()) errors[f->name] = fieldError("validation_not_unique", "Value must be unique.");
    }
    if (!errors.empty()) throw ApiError(400, failed, errors);

    std::string assign;
    std::vector<SqlValue> params;
    // Each assignment adds its parameter at once, so the two stay in step; the id for the WHERE
    // clause comes last.
    for (auto& [f, v] : sets) {
      assign += quoteIdent(f->name) + " = ?, ";
      params.push_back(toSql(*f, v));
    }
    // Applied in the statement itself, so concurrent increments never lose one another.
    for (auto& [f, delta] : mods) {
      const std::string col = quoteIdent(f->name);
      assign += f->money ? col + " = round(" + col + " + ?, 2), " : col + " = " + col + " + ?, ";
      params.emplace_back(delta);
    }
    if (newHash) {
      assign += "\"password\" = ?, ";
      params.emplace_back(*newHash);
    }
    if (renewKey) {
      assign += "\"tokenKey\" = ?, ";
      params.emplace_back(newTokenKey());
    }
    // Closes the list after the trailing comma. As it is set every time, the statement is valid
    // even when the body changes no field.
    assign += "\"updated\" = ?";
    params.emplace_back(nowTimestamp());
    params.emplace_back(id);
    auto st = db_.prepare("UPDATE " + quoteIdent(c.name) + " SET " + assign + " WHERE \"id\" = ?");
    st.bindAll(params);
    st.run();
    updated = rereadAndPublish(c, id);
  }
  return updated;
}

void RecordStore::remove(const Collection& c, const std::string& id, const Auth& auth) {
  if (c.deleteRule.kind == RuleKind::SuperuserOnly && !auth.superuser()) {
    throw ApiError(403, kOnlySuperusers);
  }
  json removed;
  {
    std::lock_guard lock(mutex_);
    auto rec = findLocked(c, id);
    // The rule is tested on the row read under this lock, so the record cannot change between the
    // check and the delete.
    if (!rec || !passesRule(c.deleteRule, *rec, auth)) throw notFound();
    auto st = db_.prepare("DELETE FROM " + quoteIdent(c.name) + " WHERE \"id\" = ?");
    st.bind(1, id);
    st.run();
    // The copy was read before the delete, so listeners get the record's last state.
    removed = *rec;
    publish(c, "delete", removed);
  }
}

// Writes a file name into one field without rule checks or validation, so the caller must have
// settled access and pass a real column. It counts as an ordinary update: the updated time moves,
// listeners are told, and a missing record gives a 404.
json RecordStore::setFile(const Collection& c, const std::string& id, const std::string& field,
                          const std::string& filename) {
  json updated;
  {
    std::lock_guard lock(mutex_);
    auto st = db_.prepare("UPDATE " + quoteIdent(c.name) + " SET " + quoteIdent(field) +
                          " = ?, \"updated\" = ? WHERE \"id\" = ?");
    st.bind(1, filename);
    st.bind(2, nowTimestamp());
    st.bind(3, id);
    st.run();
    updated = rereadAndPublish(c, id);
  }
  return updated;
}

}  // namespace zephion::service
