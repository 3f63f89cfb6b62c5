/*
 * Issues and checks HS256 tokens of the form header.payload.signature, each part base64url
 * encoded. The signing key is the record's token key followed by the service secret, so a caller
 * first uses peek to learn which record a token names, fetches that record's key and then calls
 * verify. What peek returns proves nothing until verify has succeeded. Malformed parts give
 * nullopt or false.
 */
#include "token.h"

#include <chrono>
#include <nlohmann/json.hpp>

#include "crypto.h"
#include "json_input.h"

namespace zephion::service {
namespace {

long long nowSeconds() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

struct Parts {
  std::string header, payload, signature;
};

// Wants exactly two dots: "a.b" and "a.b.c.d" both fail. An empty part passes here.
std::optional<Parts> split(const std::string& token) {
  auto a = token.find('.');
  if (a == std::string::npos) return std::nullopt;
  auto b = token.find('.', a + 1);
  if (b == std::string::npos || token.find('.', b + 1) != std::string::npos) return std::nullopt;
  return Parts{token.substr(0, a), token.substr(a + 1, b - a - 1), token.substr(b + 1)};
}

}  // namespace

std::string TokenSigner::issue(const std::string& collectionId, const std::string& recordId,
                               const std::string& tokenKey) const {
  const std::string header = base64UrlEncode(R"({"alg":"HS256","typ":"JWT"})");
  nlohmann::json payload = {{"collectionId", collectionId},
                            {"exp", nowSeconds() + lifetime_},
                            {"id", recordId},
                            {"refreshable", true},
                            {"type", "auth"}};
  // The signature covers the encoded text, not the JSON, which lets verify hash the received parts
  // without rebuilding the payload.
  const std::string body = header + "." + base64UrlEncode(payload.dump());
  return body + "." + base64UrlEncode(hmacSha256(tokenKey + secret_, body));
}

std::optional<TokenClaims> TokenSigner::peek(const std::string& token) {
  auto parts = split(token);
  if (!parts) return std::nullopt;
  auto raw = base64UrlDecode(parts->payload);
  if (!raw) return std::nullopt;
  auto j = parseJsonInput(*raw);
  if (!j.is_object()) return std::nullopt;
  // Claims come from outside: a claim of the wrong type makes the token invalid, never a
  // failed request.
  auto text = [&j](const char* key) {
    // A missing claim and one of the wrong type both read as empty, so the test below handles them
    // alike.
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  auto exp = j.find("exp");
  if (text("id").empty() || text("collectionId").empty() || text("type") != "auth" ||
      exp == j.end() || !exp->is_number()) {
    return std::nullopt;
  }
  const double expiry = exp->get<double>();
  // Beyond this no clock reaches; it also keeps the conversion below defined.
  if (!(expiry > -1e15 && expiry < 1e15)) return std::nullopt;
  TokenClaims c;
  c.collectionId = text("collectionId");
  c.recordId = text("id");
  // The conversion drops a fraction: 1700000000.9 becomes 1700000000.
  c.exp = static_cast<long long>(expiry);
  auto refreshable = j.find("refreshable");
  c.refreshable = refreshable != j.end() && refreshable->is_boolean() && refreshable->get<bool>();
  return c;
}

bool TokenSigner::verify(const std::string& token, const std::string& tokenKey) const {
  auto parts = split(token);
  if (!parts) return false;
  auto header = base64UrlDecode(parts->header);
  if (!header) return false;
  auto h = parseJsonInput(*header);
  if (!h.is_object()) return false;
  auto alg = h.find("alg");
  // The token names its own algorithm, so anything but HS256, "none" included, is refused before a
  // signature is computed.
  if (alg == h.end() || !alg->is_string() || alg->get<std::string>() != "HS256") return false;
  const std::string expected =
      base64UrlEncode(hmacSha256(tokenKey + secret_, parts->header + "." + parts->payload));
  // The signature is compared before the expiry is read, so a token whose exp was altered fails
  // here.
  if (!constantTimeEquals(expected, parts->signature)) return false;
  auto claims = peek(token);
  // A token whose exp equals the current second has already expired.
  return claims && claims->exp > nowSeconds();
}

}  // namespace zephion::service
