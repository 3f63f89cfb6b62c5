#pragma once

#include <string>

namespace zephion::service {

// argon2id with a random 16-byte salt, PHC-encoded ("$argon2id$v=19$...").
std::string hashPassword(const std::string& password);
bool verifyPassword(const std::string& encoded, const std::string& password);
// Spends the same work as a real check so unknown identities are not revealed by timing.
void burnPasswordCheck(const std::string& password);

}  // namespace zephion::service
