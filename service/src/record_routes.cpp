/*
 * Serves the HTTP routes for the health check, password login, token refresh and record work. A
 * record handler resolves the collection, turns the Authorization header into an Auth, reads the
 * query or body and hands all of it to ctx.store, which applies the collection's access rules.
 * Records on their way out pass through visibleRecord and then pickFields. Login and refresh share
 * authResponse, which signs with the record's tokenKey, the same key authFromToken later verifies
 * against. For multipart requests, uploads are checked before the store writes and saved after it.
 */
#include <set>

#include "api_error.h"
#include "comma_list.h"
#include "http_util.h"
#include "json_input.h"
#include "password.h"
#include "service_context.h"
#include "validation.h"

namespace zephion::service {

using nlohmann::json;

// The claims are read before the signature is checked, because the key needed for the check sits
// in the record they point to. Until verify passes they serve only to find that record. Any
// failure gives an empty Auth.
Auth ServiceContext::authFromToken(const std::string& token) const {
  auto claims = TokenSigner::peek(token);
  if (!claims) return {};
  const Collection* c = findCollection(claims->collectionId);
  // The lookup may accept more than an id, so the claim must equal the collection's id exactly.
  if (c == nullptr || !c->auth || c->id != claims->collectionId) return {};
  auto rec = store.find(*c, claims->recordId);
  if (!rec || !signer.verify(token, rec->value("tokenKey", ""))) return {};
  return Auth{c, claims->recordId, *rec};
}

// The "Bearer " prefix is optional and matched without regard to case. A missing or refused token
// is not an error here: the request goes on with an empty Auth, and a route that needs a signed-in
// caller has to check for itself, as authRefresh does.
Auth ServiceContext::authenticate(const httplib::Request& req) const {
  std::string token = req.get_header_value("Authorization");
  if (token.size() > 7 && strncasecmp(token.c_str(), "Bearer ", 7) == 0) token = token.substr(7);
  if (token.empty()) return {};
  return authFromToken(token);
}

json ServiceContext::authResponse(const Collection& c, const json& raw) const {
  // The record acts as its own caller, so visibleRecord shows it as its owner would see it.
  Auth self{&c, raw.value("id", ""), raw};
  return {{"record", visibleRecord(c, raw, self)},
          {"token", signer.issue(c.id, self.id, raw.value("tokenKey", ""))}};
}

namespace {

// Turns a failed lookup into a 404, so handlers can work with a reference and skip null checks.
const Collection& collectionOr404(const std::string& name) {
  const Collection* c = findCollection(name);
  if (c == nullptr) throw ApiError(404, "Missing collection context.");
  return *c;
}

// An absent or empty parameter gives the fallback. The whole text must be a number: "12abc" stops
// at the "a" and is refused with 400. Negative values and zero pass through, so the caller sets
// the range.
long long intParam(const httplib::Request& req, const std::string& key, long long fallback) {
  if (!req.has_param(key)) return fallback;
  const std::string v = req.get_param_value(key);
  if (v.empty()) return fallback;
  char* end = nullptr;
  // strtoll sets errno only on failure, so a value left by an earlier call would look like an
  // overflow.
  errno = 0;
  long long n = std::strtoll(v.c_str(), &end, 10);
  if (*end != '\0' || errno == ERANGE) throw ApiError(400, kBadRequest);
  return n;
}

// Absent, empty and the false spellings all read as false; text outside both lists is a 400 and
// not a silent false.
bool boolParam(const httplib::Request& req, const std::string& key) {
  if (!req.has_param(key)) return false;
  const std::string v = req.get_param_value(key);
  if (v == "true" || v == "1" || v == "t" || v == "TRUE" || v == "True") return true;
  if (v.empty() || v == "false" || v == "0" || v == "f" || v == "FALSE" || v == "False") {
    return false;
  }
  throw ApiError(400, kBadRequest);
}

// Keeps only the fields named in ?fields= ("*" keeps all).
json pickFields(const json& rec, const std::string& fields) {
  if (fields.empty()) return rec;
  std::set<std::string> keep;
  for (const std::string& term : commaList(fields)) {
    // "title:excerpt" becomes "title"; without a colon, find returns npos and substr keeps the
    // whole term.
    const std::string f = term.substr(0, term.find(':'));  // modifiers such as :excerpt
    // A star in any position wins over the other names in the list.
    if (f == "*") return rec;
    if (!f.empty()) keep.insert(f);
  }
  json out = json::object();
  for (const auto& k : keep) {
    // Names the record lacks are skipped, so a hidden or misspelt field is simply absent from the
    // reply.
    if (rec.contains(k)) out[k] = rec[k];
  }
  return out;
}

// visibleRecord runs first, so the fields parameter can only narrow what the caller may see.
void sendRecord(httplib::Response& res, const httplib::Request& req, const Collection& c,
                const json& raw, const Auth& auth) {
  sendJson(res, 200, pickFields(visibleRecord(c, raw, auth), req.get_param_value("fields")));
}

void authWithPassword(ServiceContext& ctx, const httplib::Request& req, httplib::Response& res,
                      const std::string& name) {
  const Collection* c = findCollection(name);
  if (c == nullptr || !c->auth) throw ApiError(404, "Missing or invalid auth collection context.");
  const char* invalid = "An error occurred while validating the submitted data.";
  json body = jsonBody(req, "An error occurred while loading the submitted data.");
  if (!body.is_object()) throw ApiError(400, "An error occurred while loading the submitted data.");
  json errors = json::object();
  std::string values[2];
  const char* keys[2] = {"identity", "password"};
  for (int i = 0; i < 2; ++i) {
    const json& v = body.contains(keys[i]) ? body[keys[i]] : json(nullptr);
    // Values that are not strings are compared as their JSON text, so the number 12345 becomes
    // "12345". Null and missing both become blank and fail the next check.
    values[i] = v.is_string() ? v.get<std::string>() : (v.is_null() ? "" : v.dump());
    if (values[i].empty()) {
      errors[keys[i]] = fieldError("validation_required", "Cannot be blank.");
    } else if (utf8Length(values[i]) > 255) {
      errors[keys[i]] =
          fieldError("validation_length_out_of_range", "The length must be between 1 and 255.",
                     {{"min", 1}, {"max", 255}});
    }
  }
  if (!errors.empty()) throw ApiError(400, invalid, errors);
  const std::string& identity = values[0];
  const std::string& password = values[1];

  std::optional<json> rec;
  const bool emailShaped = identity.find('@') != std::string::npos;
  // The e-mail lookup runs only when the identity holds an "@". A miss there still falls through
  // to the username, if the collection has such a field.
  if (emailShaped) rec = ctx.store.findBy(*c, "email", identity);
  if (!rec && c->field("username")) rec = ctx.store.findBy(*c, "username", identity);
  if (!rec) {
    // An unknown identity still goes through burn, then fails with the same status and text as a
    // wrong password, so the reply does not tell which of the two was wrong.
    ctx.store.passwords().burn(password);
    throw ApiError(400, "Failed to authenticate.");
  }
  if (!ctx.store.passwords().verify(rec->value("password", ""), password)) {
    throw ApiError(400, "Failed to authenticate.");
  }
  json out = ctx.authResponse(*c, *rec);
  // Only the record is trimmed; the token stays whatever fields were asked for.
  out["record"] = pickFields(out["record"], req.get_param_value("fields"));
  sendJson(res, 200, out);
}

void authRefresh(ServiceContext& ctx, const httplib::Request& req, httplib::Response& res,
                 const std::string& name) {
  const Collection* c = findCollection(name);
  if (c == nullptr || !c->auth) throw ApiError(404, "Missing or invalid auth collection context.");
  Auth auth = ctx.authenticate(req);
  if (!auth.signedIn())
    throw ApiError(401, "The request requires valid record authorization token.");
  // Both pointers come from findCollection, so comparing addresses is enough to tell whether the
  // token belongs to this collection.
  if (auth.collection != c) {
    throw ApiError(403, "The request requires auth record from " + c->name + " collection.");
  }
  // authenticate has just loaded the record, so it is not read again. Its tokenKey stays as it is,
  // so a refresh does not by itself end the earlier token.
  json out = ctx.authResponse(*c, auth.record);
  out["record"] = pickFields(out["record"], req.get_param_value("fields"));
  sendJson(res, 200, out);
}

// Gives the store one JSON object for either kind of request. In a multipart form the text parts
// become string members, and an "@jsonPayload" part is unpacked into the same object. A key met
// again replaces the earlier value.
json bodyFor(const httplib::Request& req, const std::string& failed) {
  if (req.is_multipart_form_data()) {
    json body = json::object();
    for (const auto& [key, part] : req.files) {
      // A part with a file name is an upload, left to the file functions.
      if (!part.filename.empty()) continue;
      if (key == "@jsonPayload") {
        auto j = parseJsonInput(part.content);
        if (!j.is_object()) throw ApiError(400, failed);
        for (auto it = j.begin(); it != j.end(); ++it) body[it.key()] = it.value();
      } else {
        body[key] = part.content;
      }
    }
    return body;
  }
  json body = jsonBody(req, "Failed to load the submitted data due to invalid formatting.");
  if (!body.is_object())
    throw ApiError(400, "Failed to load the submitted data due to invalid formatting.");
  return body;
}

}  // namespace

// Defined with the file routes. Uploads are checked before the record is written, so a
// refused file never leaves a half-done create or update behind.
void checkUploadedFiles(const Collection& c, const httplib::Request& req,
                        const std::string& failed);
// Takes the record as create or update returned it; the result replaces that record in the reply.
json storeUploadedFiles(ServiceContext& ctx, const Collection& c, const json& record,
                        const httplib::Request& req);
void removeStoredFiles(ServiceContext& ctx, const Collection& c, const std::string& id);

// The handlers keep ctx by reference, so it must outlive the server. Work that can throw runs
// inside guarded.
void installRecordRoutes(httplib::Server& server, ServiceContext& ctx) {
  server.Get("/api/health", [](const httplib::Request&, httplib::Response& res) {
    sendJson(res, 200, {{"message", "API is healthy."}, {"code", 200}, {"data", json::object()}});
  });

  server.Post(R"(/api/collections/([^/]+)/auth-with-password)",
              [&ctx](const httplib::Request& req, httplib::Response& res) {
                guarded(res, [&] { authWithPassword(ctx, req, res, req.matches[1]); });
              });
  server.Post(R"(/api/collections/([^/]+)/auth-refresh)",
              [&ctx](const httplib::Request& req, httplib::Response& res) {
                guarded(res, [&] { authRefresh(ctx, req, res, req.matches[1]); });
              });

  server.Get(R"(/api/collections/([^/]+)/records)",
             [&ctx](const httplib::Request& req, httplib::Response& res) {
               guarded(res, [&] {
                 const Collection& c = collectionOr404(req.matches[1]);
                 Auth auth = ctx.authenticate(req);
                 ListQuery q;
                 // Values out of range are pulled back instead of refused. With page capped at
                 // 1000000000 and perPage at 1000, the offset the store computes stays below 10^12
                 // and fits a long long, and perPage is at least 1, so it can be divided by.
                 q.page = intParam(req, "page", 1);
                 q.perPage = intParam(req, "perPage", 30);
                 if (q.page <= 0) q.page = 1;
                 if (q.perPage <= 0) q.perPage = 30;
                 if (q.perPage > 1000) q.perPage = 1000;
                 if (q.page > 1'000'000'000) q.page = 1'000'000'000;
                 q.skipTotal = boolParam(req, "skipTotal");
                 q.sort = req.get_param_value("sort");
                 q.filter = req.get_param_value("filter");
                 ListResult r = ctx.store.list(c, q, auth);
                 json items = json::array();
                 const std::string fields = req.get_param_value("fields");
                 for (const auto& raw : r.items) {
                   items.push_back(pickFields(visibleRecord(c, raw, auth), fields));
                 }
                 sendJson(res, 200,
                          {{"items", items},
                           {"page", r.page},
                           {"perPage", r.perPage},
                           {"totalItems", r.totalItems},
                           {"totalPages", r.totalPages}});
               });
             });

  server.Get(R"(/api/collections/([^/]+)/records/([^/]+))",
             [&ctx](const httplib::Request& req, httplib::Response& res) {
               guarded(res, [&] {
                 const Collection& c = collectionOr404(req.matches[1]);
                 Auth auth = ctx.authenticate(req);
                 // view throws when the record is missing or barred, so sendRecord gets only a
                 // record the caller may read.
                 sendRecord(res, req, c, ctx.store.view(c, req.matches[2], auth), auth);
               });
             });

  server.Post(R"(/api/collections/([^/]+)/records)",
              [&ctx](const httplib::Request& req, httplib::Response& res) {
                guarded(res, [&] {
                  const Collection& c = collectionOr404(req.matches[1]);
                  Auth auth = ctx.authenticate(req);
                  json body = bodyFor(req, "Failed to create record.");
                  if (req.is_multipart_form_data())
                    checkUploadedFiles(c, req, "Failed to create record.");
                  json rec = ctx.store.create(c, body, auth);
                  if (req.is_multipart_form_data()) rec = storeUploadedFiles(ctx, c, rec, req);
                  sendRecord(res, req, c, rec, auth);
                });
              });

  server.Patch(R"(/api/collections/([^/]+)/records/([^/]+))",
               [&ctx](const httplib::Request& req, httplib::Response& res) {
                 guarded(res, [&] {
                   const Collection& c = collectionOr404(req.matches[1]);
                   Auth auth = ctx.authenticate(req);
                   json body = bodyFor(req, "Failed to update record.");
                   if (req.is_multipart_form_data())
                     checkUploadedFiles(c, req, "Failed to update record.");
                   json rec = ctx.store.update(c, req.matches[2], body, auth);
                   if (req.is_multipart_form_data()) rec = storeUploadedFiles(ctx, c, rec, req);
                   // A changed password or e-mail ends the old token; the owner sees fresh data.
                   const bool self = auth.collection == &c && auth.id == rec.value("id", "");
                   // The caller's Auth was loaded before the update, so an owner gets a new one
                   // built around the updated record.
                   sendRecord(res, req, c, rec, self ? Auth{&c, auth.id, rec} : auth);
                 });
               });

  server.Delete(R"(/api/collections/([^/]+)/records/([^/]+))",
                [&ctx](const httplib::Request& req, httplib::Response& res) {
                  guarded(res, [&] {
                    const Collection& c = collectionOr404(req.matches[1]);
                    Auth auth = ctx.authenticate(req);
                    const std::string id = req.matches[2];
                    // remove throws if the rule refuses or the record is gone, so it has to come
                    // first: files are deleted only once their row is.
                    ctx.store.remove(c, id, auth);
                    removeStoredFiles(ctx, c, id);
                    res.status = 204;
                  });
                });
}

}  // namespace zephion::service
