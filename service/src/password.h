#pragma once

#include <semaphore>
#include <string>

namespace zephion::service {

// argon2id with a random 16-byte salt, PHC-encoded ("$argon2id$v=19$..."). Each hash takes
// ~19 MiB, so only a few run at once: a burst of sign-ins waits instead of exhausting memory.
class PasswordHasher {
 public:
  std::string hash(const std::string& password);
  bool verify(const std::string& encoded, const std::string& password);
  // Spends the same work as a real check so unknown identities are not revealed by timing.
  void burn(const std::string& password);

 private:
  std::counting_semaphore<64> slots_{4};
};

}  // namespace zephion::service
