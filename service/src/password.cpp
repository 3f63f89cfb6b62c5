#include "password.h"

#include <argon2.h>

#include <stdexcept>
#include <vector>

#include "crypto.h"

namespace zephion::service {
namespace {
constexpr uint32_t kTimeCost = 2;
constexpr uint32_t kMemoryKib = 19456;
constexpr uint32_t kParallelism = 1;
constexpr size_t kSaltLen = 16;
constexpr size_t kHashLen = 32;
}  // namespace

std::string hashPassword(const std::string& password) {
  const std::string salt = randomBytes(kSaltLen);
  const size_t encodedLen =
      argon2_encodedlen(kTimeCost, kMemoryKib, kParallelism, kSaltLen, kHashLen, Argon2_id);
  std::vector<char> encoded(encodedLen);
  int rc =
      argon2id_hash_encoded(kTimeCost, kMemoryKib, kParallelism, password.data(), password.size(),
                            salt.data(), salt.size(), kHashLen, encoded.data(), encoded.size());
  if (rc != ARGON2_OK) throw std::runtime_error(argon2_error_message(rc));
  return std::string(encoded.data());
}

bool verifyPassword(const std::string& encoded, const std::string& password) {
  if (encoded.empty()) return false;
  return argon2id_verify(encoded.c_str(), password.data(), password.size()) == ARGON2_OK;
}

void burnPasswordCheck(const std::string& password) {
  static const std::string dummy = hashPassword("zephion-timing-equaliser");
  (void)verifyPassword(dummy, password);
}

}  // namespace zephion::service
