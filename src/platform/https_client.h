#pragma once
// HTTPS GET over libcurl with one configured trust root and a total time limit per request.

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace zephion::platform {

struct HttpsClientOptions {
  // PEM text with the certificate(s) to trust; nothing else is trusted.
  std::string root_pem;
  // Covers connecting, the handshake, sending and reading the whole body.
  std::chrono::milliseconds timeout{1500};
  // Larger bodies fail the request instead of filling memory.
  std::size_t max_body_bytes = 4 * 1024 * 1024;
  bool verify_host_name = true;
  bool check_validity_dates = true;
};

struct HttpsResponse {
  long status = 0;
  std::string body;
};

class HttpsClient {
 public:
  // Throws std::runtime_error with a readable message when the client cannot be built
  // (no usable certificate in root_pem, libcurl without OpenSSL, out of memory).
  explicit HttpsClient(HttpsClientOptions options);
  ~HttpsClient();
  HttpsClient(const HttpsClient&) = delete;
  HttpsClient& operator=(const HttpsClient&) = delete;

  // nullopt on any failure: refused, timed out, TLS or certificate failure, body too large.
  // `timeout`, when given, replaces the client's own for this request.
  std::optional<HttpsResponse> get(const std::string& url,
                                   std::optional<std::chrono::milliseconds> timeout = std::nullopt);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace zephion::platform
