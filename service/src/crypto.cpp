/*
 * OpenSSL supplies the randomness, hashing and comparison here, while the unpadded URL-safe base64
 * is written by hand. Random strings and ids are drawn from randomBytes(), so a failing random
 * source throws through them too. Digests and random bytes are raw binary held in std::string;
 * they may contain zero bytes and need encoding before they go into text or a URL.
 */
#include "crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <stdexcept>

namespace zephion::service {

std::string randomBytes(size_t count) {
  std::string out(count, '\0');
  if (count > 0 &&
      RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(count)) != 1) {
    throw std::runtime_error("random source failed");
  }
  return out;
}

std::string randomString(size_t length, std::string_view alphabet) {
  std::string out;
  out.reserve(length);
  // For 36 characters, 256 % 36 is 4 and the limit 252, so bytes 252 to 255 are dropped and each
  // character owns exactly 7 byte values. The alphabet needs 1 to 256 characters: an empty one
  // divides by zero, and a longer one makes the limit 0, so the loop never ends.
  const size_t limit = 256 - (256 % alphabet.size());
  while (out.size() < length) {
    // Drawing twice the length usually fills the string in one round; the outer loop draws again
    // if too many bytes were rejected.
    for (unsigned char c : randomBytes(length * 2)) {
      if (c >= limit) continue;
      out.push_back(alphabet[c % alphabet.size()]);
      if (out.size() == length) break;
    }
  }
  return out;
}

std::string randomId() { return randomString(15, "abcdefghijklmnopqrstuvwxyz0123456789"); }

std::string sha256(std::string_view data) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest);
  // The result is the 32 raw bytes, not hex.
  return std::string(reinterpret_cast<char*>(digest), sizeof digest);
}

std::string hmacSha256(std::string_view key, std::string_view data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
           reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest,
           &len) == nullptr) {
    throw std::runtime_error("hmac failed");
  }
  return std::string(reinterpret_cast<char*>(digest), len);
}

bool constantTimeEquals(std::string_view a, std::string_view b) {
  // The length is compared openly; the contents are compared without stopping at the first
  // difference, so timing does not tell how many bytes matched.
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

namespace {
constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
}

std::string base64UrlEncode(std::string_view data) {
  std::string out;
  // This is the padded size, an upper bound: 32 bytes reserve 44 characters and produce 43.
  out.reserve((data.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 2 < data.size(); i += 3) {
    unsigned v = (static_cast<unsigned char>(data[i]) << 16) |
                 (static_cast<unsigned char>(data[i + 1]) << 8) |
                 static_cast<unsigned char>(data[i + 2]);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  // One leftover byte becomes two characters and two become three, with no '=' added.
  if (i + 1 == data.size()) {
    unsigned v = static_cast<unsigned char>(data[i]) << 16;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
  } else if (i + 2 == data.size()) {
    unsigned v = (static_cast<unsigned char>(data[i]) << 16) |
                 (static_cast<unsigned char>(data[i + 1]) << 8);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
  }
  return out;
}

std::optional<std::string> base64UrlDecode(std::string_view text) {
  while (!text.empty() && text.back() == '=') text.remove_suffix(1);
  // A single leftover character holds only 6 bits, less than a byte, so no encoder output has this
  // length.
  if (text.size() % 4 == 1) return std::nullopt;
  std::string out;
  unsigned buffer = 0;
  int bits = 0;
  for (char c : text) {
    auto pos = kAlphabet.find(c);
    if (pos == std::string_view::npos) return std::nullopt;
    // Older bits may shift off the top harmlessly, as they were already written. For "TWE", two
    // characters give 12 bits, which yield 'M' and leave 4; the third makes 10, which yield 'a'.
    buffer = (buffer << 6) | static_cast<unsigned>(pos);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((buffer >> bits) & 0xFF));
    }
  }
  return out;
}

}  // namespace zephion::service
