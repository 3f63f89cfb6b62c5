/*
 * Performs HTTPS GETs on one libcurl handle that is set up once and reused. The constructor parses
 * the PEM roots and applies the fixed options, and throws if either fails; get() then sets the
 * URL, time limits and body sink for each request. During the handshake curl calls install_roots
 * with the Trust kept in State, and as data arrives it calls write_body with the Body on get()'s
 * stack. Because requests share the handle, calls on one client must not overlap.
 */
#include "platform/https_client.h"

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/openssl_handles.h"

namespace zephion::platform {
namespace {

struct CurlDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
using UniqueCurl = std::unique_ptr<CURL, CurlDeleter>;

// Reads until PEM_read_bio_X509 returns null, so a text with two certificate blocks gives two
// entries. A text with none gives an empty vector, which the constructor turns into an exception.
// The BIO reads the string's memory in place.
std::vector<UniqueX509> parse_certificates(const std::string& pem) {
  std::vector<UniqueX509> certs;
  UniqueBio bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
  if (!bio) return certs;
  while (X509* cert = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr)) {
    certs.emplace_back(cert);
  }
  ERR_clear_error();  // the read that ends the loop leaves "no start line" behind
  return certs;
}

struct Body {
  std::string data;
  std::size_t limit = 0;
  bool overflow = false;
};

size_t write_body(char* ptr, size_t size, size_t nmemb, void* user) {
  auto* body = static_cast<Body*>(user);
  size_t n = size * nmemb;
  // Checked before appending, so data never grows past limit: with a limit of 10 and 8 bytes held,
  // a chunk of 2 fits and one of 3 is refused. This also covers bodies whose length is not
  // announced up front.
  if (body->data.size() + n > body->limit) {
    body->overflow = true;
    return 0;  // makes curl abort the transfer
  }
  body->data.append(ptr, n);
  return n;
}

struct Trust {
  std::vector<UniqueX509> roots;
  bool check_validity_dates = true;
};

// Replaces the handshake's trust store with the configured roots only.
CURLcode install_roots(CURL*, void* ssl_ctx, void* user) {
  const auto* trust = static_cast<const Trust*>(user);
  UniqueX509Store store(X509_STORE_new());
  if (!store) return CURLE_OUT_OF_MEMORY;
  for (const auto& cert : trust->roots) {
    if (X509_STORE_add_cert(store.get(), cert.get()) != 1) return CURLE_SSL_CERTPROBLEM;
  }
  if (!trust->check_validity_dates) X509_STORE_set_flags(store.get(), X509_V_FLAG_NO_CHECK_TIME);
  // The context takes over the store, hence release(). The store holds its own references to the
  // certificates, so the roots stay usable for later connections.
  SSL_CTX_set_cert_store(static_cast<SSL_CTX*>(ssl_ctx), store.release());
  return CURLE_OK;
}

}  // namespace

// curl is declared last so that it is destroyed first, while the Trust it points to still exists.
struct HttpsClient::State {
  HttpsClientOptions options;
  Trust trust;
  UniqueCurl curl;
};

HttpsClient::HttpsClient(HttpsClientOptions options) : state_(std::make_unique<State>()) {
  state_->options = std::move(options);
  state_->trust.roots = parse_certificates(state_->options.root_pem);
  state_->trust.check_validity_dates = state_->options.check_validity_dates;
  if (state_->trust.roots.empty()) {
    throw std::runtime_error("the root certificate holds no PEM certificate");
  }
  state_->curl.reset(curl_easy_init());
  if (!state_->curl) throw std::runtime_error("could not create an HTTP client (libcurl)");
  CURL* c = state_->curl.get();
  const long timeout_ms = static_cast<long>(state_->options.timeout.count());
  auto must = [](CURLcode rc) {
    if (rc != CURLE_OK) {
      throw std::runtime_error(std::string("could not configure the HTTP client: ") +
                               curl_easy_strerror(rc));
    }
  };
  must(curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L));
  must(curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https"));
  must(curl_easy_setopt(c, CURLOPT_PROXY, ""));  // loopback traffic never goes via a proxy
  must(curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, timeout_ms));
  must(curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, timeout_ms));
  must(curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE,
                        static_cast<curl_off_t>(state_->options.max_body_bytes)));
  must(curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L));
  must(curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, state_->options.verify_host_name ? 2L : 0L));
  // No system bundle: only the configured roots are trusted.
  must(curl_easy_setopt(c, CURLOPT_CAINFO, nullptr));
  must(curl_easy_setopt(c, CURLOPT_CAPATH, nullptr));
  // Needs the OpenSSL backend; any other backend fails the client here.
  must(curl_easy_setopt(c, CURLOPT_SSL_CTX_FUNCTION, &install_roots));
  must(curl_easy_setopt(c, CURLOPT_SSL_CTX_DATA, &state_->trust));
  must(curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &write_body));
}

HttpsClient::~HttpsClient() = default;

std::optional<HttpsResponse> HttpsClient::get(const std::string& url,
                                              std::optional<std::chrono::milliseconds> timeout) {
  CURL* c = state_->curl.get();
  Body body;
  body.limit = state_->options.max_body_bytes;
  if (curl_easy_setopt(c, CURLOPT_URL, url.c_str()) != CURLE_OK) return std::nullopt;
  // At least 1 ms: 0 would mean no limit at all.
  const long timeout_ms =
      std::max(1L, static_cast<long>(timeout.value_or(state_->options.timeout).count()));
  // Options stick to the handle, so the limits are set on every call; otherwise a 200 ms override
  // would also govern later requests that pass no timeout.
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, timeout_ms);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, timeout_ms);
  curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);
  CURLcode rc = curl_easy_perform(c);
  // body dies when get() returns but the handle lives on, so its address must not stay behind.
  curl_easy_setopt(c, CURLOPT_WRITEDATA, nullptr);
  // Only transfer failures end here. A 404 or 500 is still a response, so callers must look at
  // status.
  if (rc != CURLE_OK || body.overflow) return std::nullopt;
  HttpsResponse response;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &response.status);
  response.body = std::move(body.data);
  return response;
}

}  // namespace zephion::platform
