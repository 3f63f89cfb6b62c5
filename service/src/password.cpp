/*
 * Hashes and checks passwords with argon2id, each call holding one of the hasher's slots while it
 * works. The encoded text carries its own salt and costs, so verify needs nothing else and older
 * hashes still verify after the constants change.
 */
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

// Holds a semaphore slot for its scope, so an exception or early return also gives it back.
class Slot {
 public:
  explicit Slot(std::counting_semaphore<64>& s) : s_(s) { s_.acquire(); }
  Slot(const Slot&) = delete;
  Slot& operator=(const Slot&) = delete;
  ~Slot() { s_.release(); }

 private:
  std::counting_semaphore<64>& s_;
};

}  // namespace

std::string PasswordHasher::hash(const std::string& password) {
  const std::string salt = randomBytes(kSaltLen);
  const size_t encodedLen =
      argon2_encodedlen(kTimeCost, kMemoryKib, kParallelism, kSaltLen, kHashLen, Argon2_id);
  std::vector<char> encoded(encodedLen);
  Slot slot(slots_);
  int rc =
      argon2id_hash_encoded(kTimeCost, kMemoryKib, kParallelism, password.data(), password.size(),
                            salt.data(), salt.size(), kHashLen, encoded.data(), encoded.size());
  if (rc != ARGON2_OK) throw std::runtime_error(argon2_error_message(rc));
  // The buffer length includes the terminating NUL, so the string is built up to it.
  return std::string(encoded.data());
}

bool PasswordHasher::verify(const std::string& encoded, const std::string& password) {
  if (encoded.empty()) return false;
  Slot slot(slots_);
  return argon2id_verify(encoded.c_str(), password.data(), password.size()) == ARGON2_OK;
}

// The dummy comes from hash(), so verifying it costs the same as verifying a stored hash made with
// the current constants.
void PasswordHasher::burn(const std::string& password) {
  // A real hash of a fixed text, made once on first use.
  static const std::string dummy = PasswordHasher().hash("zephion-timing-equaliser");
  (void)verify(dummy, password);
}

}  // namespace zephion::service
