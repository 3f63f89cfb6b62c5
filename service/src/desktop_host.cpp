// The desktop web host (browser sign-in for the desktop program) and stand-in pages of the
// public web site.
#include <chrono>
#include <map>
#include <mutex>
#include <regex>

#include "api_error.h"
#include "crypto.h"
#include "http_util.h"
#include "json_input.h"
#include "password.h"
#include "service_context.h"

namespace zephion::service {

using nlohmann::json;

namespace {

using Clock = std::chrono::steady_clock;

// A sign-in that has passed the password check and waits for the program to redeem its code. The
// challenge is kept so that the exchange can compare it with the hash of the verifier. Expiry uses
// the steady clock, so setting the system time neither shortens nor stretches it.
struct PendingCode {
  std::string userId;
  std::string challenge;
  Clock::time_point expires;
};

// One-time sign-in codes, kept in memory: a restart ends every pending sign-in.
class CodeBook {
 public:
  explicit CodeBook(std::chrono::seconds lifetime) : lifetime_(lifetime) {}

  // Expired entries are swept on every issue, because a code that is never redeemed has nothing
  // else to remove it.
  std::string issue(const std::string& userId, const std::string& challenge) {
    std::lock_guard lock(mutex_);
    const auto now = Clock::now();
    for (auto it = codes_.begin(); it != codes_.end();) {
      // erase() invalidates the iterator, so the loop goes on from the one it returns.
      it = it->second.expires <= now ? codes_.erase(it) : std::next(it);
    }
    // 32 random bytes become 43 characters of the URL-safe alphabet, so the code can go into a
    // query without escaping.
    std::string code = base64UrlEncode(randomBytes(32));
    codes_[code] = {userId, challenge, now + lifetime_};
    return code;
  }

  // Removes the code whatever the outcome, so a code is tried once at most.
  std::optional<PendingCode> take(const std::string& code) {
    std::lock_guard lock(mutex_);
    auto it = codes_.find(code);
    if (it == codes_.end()) return std::nullopt;
    // The entry is copied first because erasing it destroys the original.
    PendingCode p = it->second;
    codes_.erase(it);
    // The sweep runs only when another code is issued, so an expired entry can still be found
    // here.
    if (p.expires <= Clock::now()) return std::nullopt;
    return p;
  }

 private:
  // Requests are handled on several threads, so both methods hold this lock for their whole run.
  std::mutex mutex_;
  std::chrono::seconds lifetime_;
  std::map<std::string, PendingCode> codes_;
};

// readRequest() fills these by position, so their order must match the order there.
struct AuthorizeRequest {
  std::string callback, state, challenge, method, response;
};

// Accepts the characters that URLs call unreserved, which need no escaping; both length bounds are
// inclusive.
bool unreserved(const std::string& s, size_t min, size_t max) {
  if (s.size() < min || s.size() > max) return false;
  for (unsigned char c : s) {
    if (!(std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~')) return false;
  }
  return true;
}

// Only loopback callbacks: the code or token must never leave the user's own machine.
bool loopbackCallback(const std::string& url) {
  static const std::regex re(R"(^http://127\.0\.0\.1:([0-9]{1,5})(/[^\s#"<>\\]*)?$)");
  std::smatch m;
  if (!std::regex_match(url, m, re)) return false;
  // The pattern allows five digits at most, so stoi cannot overflow; 0 and values such as 99999
  // are left for the range check.
  const int port = std::stoi(m[1].str());
  return port >= 1 && port <= 65535;
}

// Returns the message to show, or nothing when the request is acceptable. It runs for both the
// form and its submission, since the hidden fields come back from the browser and may have
// changed. The challenge matters only for the "code" response, as a token is never exchanged.
std::optional<std::string> checkRequest(const AuthorizeRequest& r) {
  if (!loopbackCallback(r.callback)) {
    return "The callback must be a loopback address (http://127.0.0.1:<port>/...).";
  }
  if (!unreserved(r.state, 1, 512)) return "The state parameter is missing or invalid.";
  if (r.response != "code" && r.response != "token") return "Unknown response type.";
  if (r.response == "code") {
    if (r.method != "S256") return "The code challenge method must be S256.";
    // A SHA-256 digest has 32 bytes, or 256 bits; at 6 bits a character that makes 43 without
    // padding, the very form the exchange computes.
    if (!unreserved(r.challenge, 43, 43)) return "The code challenge is missing or invalid.";
  }
  return std::nullopt;
}

// Parameters are read alike from the query of the GET and the form body of the POST. An absent one
// reads as empty and is left for checkRequest() to judge, except that a missing response type
// means "code".
AuthorizeRequest readRequest(const httplib::Request& req) {
  AuthorizeRequest r{req.get_param_value("callback"), req.get_param_value("state"),
                     req.get_param_value("code_challenge"),
                     req.get_param_value("code_challenge_method"), req.get_param_value("response")};
  if (r.response.empty()) r.response = "code";
  return r;
}

const char* kStyle =
    "body{margin:0;min-height:100vh;display:flex;align-items:center;justify-content:center;"
    "background:#0b0c0e;color:#fff;font-family:sans-serif}"
    ".card{background:#13151b;border:1px solid #232733;border-radius:18px;padding:32px;"
    "width:340px}h1{margin:0 0 8px;font-size:20px}p{color:#8d94a5;font-size:13px}"
    "label{display:block;font-size:12px;color:#8d94a5;margin:12px 0 4px}"
    "input{width:100%;box-sizing:border-box;padding:10px;border-radius:10px;border:1px solid "
    "#232733;background:#0b0c0e;color:#fff}button{margin-top:18px;width:100%;padding:10px;"
    "border:0;border-radius:10px;background:#598B2C;color:#fff;font-weight:700}"
    ".error{color:#ef4444;font-size:13px}";

// Only the title is escaped here. The inner part goes in as markup, so callers must escape any
// text they place in it.
std::string page(const std::string& title, const std::string& inner) {
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + htmlEscape(title) +
         "</title><style>" + kStyle + "</style></head><body><div class=\"card\">" + inner +
         "</div></body></html>";
}

void sendHtml(httplib::Response& res, int status, const std::string& html) {
  res.status = status;
  res.set_header("Cache-Control", "no-store");
  // Scripts are blocked and only inline styles allowed, which the page template needs. The
  // loopback address is listed under form-action because browsers may apply that rule to the
  // redirect after a submitted form as well, and would then block the return to the program.
  res.set_header(
      "Content-Security-Policy",
      "default-src 'none'; style-src 'unsafe-inline'; form-action 'self' http://127.0.0.1:*");
  res.set_content(html, "text/html; charset=utf-8");
}

// The request travels through the browser in hidden inputs, so nothing is stored on the server
// until the password has been accepted. After a failure the identity is filled in again, the
// password is not.
std::string signInForm(const AuthorizeRequest& r, const std::string& error,
                       const std::string& identity) {
  auto hidden = [](const char* n, const std::string& v) {
    return std::string("<input type=\"hidden\" name=\"") + n + "\" value=\"" + htmlEscape(v) +
           "\">";
  };
  std::string inner =
      "<h1>Sign in to Zephion</h1><p>Zephion Desktop is asking to use your "
      "account.</p>";
  if (!error.empty()) inner += "<p class=\"error\" id=\"error\">" + htmlEscape(error) + "</p>";
  inner += "<form method=\"post\" action=\"/authorize\">" + hidden("callback", r.callback) +
           hidden("state", r.state) + hidden("code_challenge", r.challenge) +
           hidden("code_challenge_method", r.method) + hidden("response", r.response) +
           "<label for=\"identity\">E-mail or username</label><input id=\"identity\" "
           "name=\"identity\" autocomplete=\"username\" required value=\"" +
           htmlEscape(identity) +
           "\"><label for=\"password\">Password</label><input id=\"password\" "
           "name=\"password\" type=\"password\" autocomplete=\"current-password\" required>"
           "<button id=\"submit\" type=\"submit\">Sign in</button></form>";
  return page("Sign in - Zephion", inner);
}

// Answers a malformed sign-in request with an error page; true when it did.
bool rejected(const AuthorizeRequest& r, httplib::Response& res) {
  auto problem = checkRequest(r);
  if (!problem) return false;
  // The problem is shown here rather than sent to the callback, as the callback may be the part
  // that failed.
  sendHtml(res, 400,
           page("Sign-in request rejected", "<h1>Sign-in request rejected</h1><p class=\"error\">" +
                                                htmlEscape(*problem) + "</p>"));
  return true;
}

std::string sitePage(const std::string& title, const std::string& text) {
  return page(title + " - Zephion",
              "<h1>" + htmlEscape(title) + "</h1><p>" + htmlEscape(text) + "</p>");
}

}  // namespace

void installDesktopHostRoutes(httplib::Server& server, ServiceContext& ctx) {
  // The handlers outlive this function, so both POST routes hold a share of the one book; with
  // separate books no issued code could be redeemed.
  auto codes = std::make_shared<CodeBook>(std::chrono::seconds(ctx.settings.codeLifetime));

  server.Get("/authorize", [](const httplib::Request& req, httplib::Response& res) {
    AuthorizeRequest r = readRequest(req);
    if (rejected(r, res)) return;
    sendHtml(res, 200, signInForm(r, "", ""));
  });

  server.Post("/authorize", [&ctx, codes](const httplib::Request& req, httplib::Response& res) {
    AuthorizeRequest r = readRequest(req);
    if (rejected(r, res)) return;
    const std::string identity = req.get_param_value("identity");
    const std::string password = req.get_param_value("password");
    const Collection& users = *findCollection(kUsersId);
    std::optional<json> rec;
    if (!identity.empty() && identity.size() <= 255) {
      // An '@' suggests an address, so that lookup goes first; the username lookup still follows
      // if it finds nothing.
      if (identity.find('@') != std::string::npos) rec = ctx.store.findBy(users, "email", identity);
      if (!rec) rec = ctx.store.findBy(users, "username", identity);
    }
    if (!rec || password.empty() ||
        !ctx.store.passwords().verify(rec->value("password", ""), password)) {
      if (!rec) ctx.store.passwords().burn(password);
      // An unknown account and a wrong password get the same message, so the form does not say
      // which accounts exist.
      sendHtml(res, 400, signInForm(r, "Failed to authenticate.", identity));
      return;
    }
    std::string query;
    if (r.response == "token") {
      // This response type delivers the session token at once, with no code to exchange and no
      // verifier to prove.
      query = "token=" + ctx.authResponse(users, *rec)["token"].get<std::string>();
    } else {
      query = "code=" + codes->issue(rec->value("id", ""), r.challenge);
    }
    // The state goes back unchanged so that the program can match this answer to the request it
    // began.
    query += "&state=" + percentEncode(r.state);
    // A callback may bring its own query: "/cb?x=1" continues with "&code=...", while "/cb"
    // continues with "?code=...".
    const char sep = r.callback.find('?') == std::string::npos ? '?' : '&';
    // 303 makes the browser follow with a GET, so the form body with the password is not posted
    // again to the callback.
    res.status = 303;
    res.set_header("Location", r.callback + sep + query);
    res.set_header("Cache-Control", "no-store");
  });

  server.Post("/api/desktop/exchange-code",
              [&ctx, codes](const httplib::Request& req, httplib::Response& res) {
                auto fail = [&res](int status, const std::string& msg) {
                  sendJson(res, status, {{"error", msg}});
                };
                auto body = parseJsonInput(req.body);
                if (!body.is_object()) return fail(400, "Invalid request body.");
                // The null default turns a missing key into a value that fails the string check
                // below instead of throwing.
                const json code = body.value("code", json(nullptr));
                const json verifier = body.value("code_verifier", json(nullptr));
                if (!code.is_string() || !verifier.is_string() || code.get<std::string>().empty() ||
                    verifier.get<std::string>().empty()) {
                  return fail(400, "Missing code or code_verifier.");
                }
                // The code is used up before the verifier is checked, so a wrong verifier ends the
                // sign-in and cannot be retried.
                auto pending = codes->take(code.get<std::string>());
                if (!pending) return fail(400, "Invalid or expired code.");
                // Only the program that began the sign-in knows the verifier; its hash in
                // base64url must equal the challenge stored with the code.
                const std::string expected = base64UrlEncode(sha256(verifier.get<std::string>()));
                if (!constantTimeEquals(expected, pending->challenge)) {
                  return fail(400, "Invalid code verifier.");
                }
                const Collection& users = *findCollection(kUsersId);
                auto rec = ctx.store.find(users, pending->userId);
                // The account may have been deleted since the code was issued.
                if (!rec) return fail(400, "Invalid or expired code.");
                sendJson(res, 200, ctx.authResponse(users, *rec));
              });

  struct Site {
    const char* path;
    const char* title;
    const char* text;
  };
  static const Site kPages[] = {
      {"/", "Zephion", "Play & Earn. Your ZephiCoins, rewards and account live here."},
      {"/tournaments/plans", "Zephion+ Plans", "Upgrade to Zephion+ for ad-free play and more."},
      {"/services/giftcards", "Gift Cards",
       "Redeem your ZephiCoins for gift cards and game currency."},
      {"/dashboard/settings", "Account Settings", "Manage your Zephion account."},
  };
  for (const auto& p : kPages) {
    // The handler copies the entry, whose pointers lead to string literals that last as long as
    // the process.
    server.Get(p.path, [p](const httplib::Request&, httplib::Response& res) {
      sendHtml(res, 200, sitePage(p.title, p.text));
    });
  }
}

}  // namespace zephion::service
