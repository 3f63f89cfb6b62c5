#pragma once

#include <optional>
#include <string>

namespace zephion::service {

struct TokenClaims {
  std::string collectionId;
  std::string recordId;
  long long exp = 0;
  bool refreshable = false;
};

// HS256 JWTs signed with the record's token key plus the service secret, so that renewing a
// record's token key ends all of its tokens.
class TokenSigner {
 public:
  TokenSigner(std::string secret, long long lifetimeSeconds)
      : secret_(std::move(secret)), lifetime_(lifetimeSeconds) {}

  std::string issue(const std::string& collectionId, const std::string& recordId,
                    const std::string& tokenKey) const;
  // Reads the claims without checking the signature (to find the record and its key).
  static std::optional<TokenClaims> peek(const std::string& token);
  // Full check: signature, type "auth" and expiry.
  bool verify(const std::string& token, const std::string& tokenKey) const;

 private:
  std::string secret_;
  long long lifetime_;
};

}  // namespace zephion::service
