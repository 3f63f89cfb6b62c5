#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zephion::service {

std::string randomBytes(size_t count);
// `length` characters drawn uniformly from `alphabet` (rejection sampling, no modulo bias).
std::string randomString(size_t length, std::string_view alphabet);
std::string randomId();  // 15 characters of [a-z0-9], as record ids

std::string sha256(std::string_view data);
std::string hmacSha256(std::string_view key, std::string_view data);
bool constantTimeEquals(std::string_view a, std::string_view b);

std::string base64UrlEncode(std::string_view data);
std::optional<std::string> base64UrlDecode(std::string_view text);

}  // namespace zephion::service
