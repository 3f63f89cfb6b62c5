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
  if (!j.contains("id") || !j["id"].is_string() || !j.contains("collectionId") ||
      !j["collectionId"].is_string() || !j.contains("exp") || !j["exp"].is_number() ||
      j.value("type", "") != "auth") {
    return std::nullopt;
  }
  TokenClaims c;
  c.collectionId = j["collectionId"].get<std::string>();
  c.recordId = j["id"].get<std::string>();
  c.exp = j["exp"].get<long long>();
  c.refreshable = j.value("refreshable", false);
  return c;
}

bool TokenSigner::verify(const std::string& token, const std::string& tokenKey) const {
  auto parts = split(token);
  if (!parts) return false;
  auto header = base64UrlDecode(parts->header);
  if (!header) return false;
  auto h = parseJsonInput(*header);
  if (!h.is_object() || h.value("alg", "") != "HS256") return false;
  const std::string expected =
      base64UrlEncode(hmacSha256(tokenKey + secret_, parts->header + "." + parts->payload));
  if (!constantTimeEquals(expected, parts->signature)) return false;
  auto claims = peek(token);
  return claims && claims->exp > nowSeconds();
}

}  // namespace zephion::service
