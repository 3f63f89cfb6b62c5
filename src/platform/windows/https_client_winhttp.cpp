// HttpsClient over WinHTTP: the system's HTTP stack with its TLS, and the chain checked
// against the configured roots only.

#include <windows.h>

#include <algorithm>
//
#include <wincrypt.h>
#include <winhttp.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/https_client.h"
#include "platform/windows/wide_text.h"

namespace zephion::platform {
namespace {

using Clock = std::chrono::steady_clock;

// Serves session, connection and request handles alike. The WinHTTP calls that create them return
// null on failure, and unique_ptr does not call its deleter for null.
struct InternetCloser {
  void operator()(HINTERNET h) const { WinHttpCloseHandle(h); }
};
using UniqueInternet = std::unique_ptr<void, InternetCloser>;

struct CertFreer {
  void operator()(PCCERT_CONTEXT c) const { CertFreeCertificateContext(c); }
};
using UniqueCert = std::unique_ptr<const CERT_CONTEXT, CertFreer>;

struct StoreCloser {
  void operator()(HCERTSTORE s) const { CertCloseStore(s, 0); }
};
using UniqueStore = std::unique_ptr<void, StoreCloser>;

struct ChainFreer {
  void operator()(PCCERT_CHAIN_CONTEXT c) const { CertFreeCertificateChain(c); }
};
using UniqueChain = std::unique_ptr<const CERT_CHAIN_CONTEXT, ChainFreer>;

// Collects the certificates in text order. A block that does not decode or parse is skipped, and a
// begin line without an end line stops the search, so the result may be empty; the constructor
// turns that into an exception.
std::vector<UniqueCert> parse_certificates(const std::string& pem) {
  std::vector<UniqueCert> certs;
  constexpr std::string_view kBegin = "-----BEGIN CERTIFICATE-----";
  constexpr std::string_view kEnd = "-----END CERTIFICATE-----";
  size_t pos = 0;
  while ((pos = pem.find(kBegin, pos)) != std::string::npos) {
    const size_t end = pem.find(kEnd, pos);
    if (end == std::string::npos) break;
    const std::string block = pem.substr(pos, end + kEnd.size() - pos);
    // Moved on before decoding, so the continue branches below cannot find the same block again.
    pos = end + kEnd.size();
    DWORD size = 0;
    // The first call, without a buffer, only asks for the decoded size; the second fills the
    // buffer and sets size to the bytes written.
    if (!CryptStringToBinaryA(block.data(), static_cast<DWORD>(block.size()),
                              CRYPT_STRING_BASE64HEADER, nullptr, &size, nullptr, nullptr)) {
      continue;
    }
    std::vector<BYTE> der(size);
    if (!CryptStringToBinaryA(block.data(), static_cast<DWORD>(block.size()),
                              CRYPT_STRING_BASE64HEADER, der.data(), &size, nullptr, nullptr)) {
      continue;
    }
    // The context keeps its own copy of the encoded bytes, so der may go away after each round.
    if (PCCERT_CONTEXT cert = CertCreateCertificateContext(X509_ASN_ENCODING | PKCS_7_ASN_ENCODING,
                                                           der.data(), size)) {
      certs.emplace_back(cert);
    }
  }
  return certs;
}

// Holds copies, because the pieces WinHttpCrackUrl finds point into the widened URL, which ends
// with crack().
struct Target {
  std::wstring host;
  INTERNET_PORT port = 0;
  std::wstring path;
};

std::optional<Target> crack(const std::string& url) {
  auto wide = windows::widen(url);
  if (!wide) return std::nullopt;
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof parts;
  // A null pointer with a nonzero length asks WinHttpCrackUrl for a pointer into the URL and the
  // length of that piece, with no buffer to supply.
  parts.dwHostNameLength = static_cast<DWORD>(-1);
  parts.dwUrlPathLength = static_cast<DWORD>(-1);
  parts.dwExtraInfoLength = static_cast<DWORD>(-1);
  parts.dwSchemeLength = static_cast<DWORD>(-1);
  if (!WinHttpCrackUrl(wide->c_str(), static_cast<DWORD>(wide->size()), 0, &parts)) {
    return std::nullopt;
  }
  if (parts.nScheme != INTERNET_SCHEME_HTTPS) return std::nullopt;  // https only
  Target t;
  t.host.assign(parts.lpszHostName, parts.dwHostNameLength);
  t.port = parts.nPort;
  t.path.assign(parts.lpszUrlPath, parts.dwUrlPathLength);
  if (parts.lpszExtraInfo) t.path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
  if (t.path.empty()) t.path = L"/";
  return t;
}

}  // namespace

struct HttpsClient::State {
  HttpsClientOptions options;
  std::vector<UniqueCert> roots;
  UniqueInternet session;

  // True when the server's chain ends at one of the configured roots with no fault
  // but the untrusted root itself (and, when dates are not checked, validity).
  bool chain_trusted(HINTERNET request) const {
    PCCERT_CONTEXT raw = nullptr;
    DWORD size = sizeof raw;
    if (!WinHttpQueryOption(request, WINHTTP_OPTION_SERVER_CERT_CONTEXT, &raw, &size) || !raw) {
      return false;
    }
    // The query hands over a reference to the certificate, which leaf now releases on every
    // return.
    UniqueCert leaf(raw);
    UniqueStore extra(CertOpenStore(CERT_STORE_PROV_COLLECTION, 0, 0, 0, nullptr));
    UniqueStore mine(CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, 0, nullptr));
    if (!extra || !mine) return false;
    for (const auto& root : roots) {
      CertAddCertificateContextToStore(mine.get(), root.get(), CERT_STORE_ADD_ALWAYS, nullptr);
    }
    CertAddStoreToCollection(extra.get(), mine.get(), 0, 0);
    // The leaf's own store holds the certificates the server sent along, so intermediates can be
    // found when the chain is built.
    if (leaf->hCertStore) CertAddStoreToCollection(extra.get(), leaf->hCertStore, 0, 0);
    CERT_CHAIN_PARA para{};
    para.cbSize = sizeof para;
    PCCERT_CHAIN_CONTEXT chain_raw = nullptr;
    // Success here means only that a chain was built; its faults are reported in TrustStatus and
    // examined below. The null time stands for the current time.
    if (!CertGetCertificateChain(nullptr, leaf.get(), nullptr, extra.get(), &para, 0, nullptr,
                                 &chain_raw) ||
        !chain_raw) {
      return false;
    }
    UniqueChain chain(chain_raw);
    if (chain->cChain == 0 || chain->rgpChain[0]->cElement == 0) return false;
    const CERT_SIMPLE_CHAIN* simple = chain->rgpChain[0];
    // Bits outside this mask reject the chain. The untrusted-root bit is tolerated because adding
    // the roots to an extra store helps to build the chain but does not make Windows trust them.
    // An expired certificate adds the time bit, which passes only with date checking off.
    DWORD allowed = CERT_TRUST_IS_UNTRUSTED_ROOT;
    if (!options.check_validity_dates) allowed |= CERT_TRUST_IS_NOT_TIME_VALID;
    if ((simple->TrustStatus.dwErrorStatus & ~allowed) != 0) return false;
    PCCERT_CONTEXT top = simple->rgpElement[simple->cElement - 1]->pCertContext;
    for (const auto& root : roots) {
      if (CertCompareCertificate(X509_ASN_ENCODING, top->pCertInfo, root->pCertInfo)) return true;
    }
    return false;
  }
};

HttpsClient::HttpsClient(HttpsClientOptions options) : state_(std::make_unique<State>()) {
  state_->options = std::move(options);
  state_->roots = parse_certificates(state_->options.root_pem);
  if (state_->roots.empty()) {
    throw std::runtime_error("the root certificate holds no PEM certificate");
  }
  // Loopback traffic never goes via a proxy.
  state_->session.reset(WinHttpOpen(L"Zephion", WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                                    WINHTTP_NO_PROXY_BYPASS, 0));
  if (!state_->session) throw std::runtime_error("could not create an HTTP client (WinHTTP)");
  const int ms = static_cast<int>(state_->options.timeout.count());
  WinHttpSetTimeouts(state_->session.get(), ms, ms, ms, ms);
}

// Defined here, where State is complete, so that destroying state_ can run its destructor.
HttpsClient::~HttpsClient() = default;

// Any HTTP status, 404 included, comes back as a response; nullopt means a bad URL, a failed
// connection or check, a timeout or a body over the limit.
std::optional<HttpsResponse> HttpsClient::get(const std::string& url,
                                              std::optional<std::chrono::milliseconds> timeout) {
  const auto limit = timeout.value_or(state_->options.timeout);
  // The WinHTTP timeouts below apply to single steps, so a slow trickle of data could outlast them
  // all; this deadline covers the sum and is tested before each chunk.
  const auto deadline = Clock::now() + limit;
  auto target = crack(url);
  if (!target) return std::nullopt;
  UniqueInternet connection(
      WinHttpConnect(state_->session.get(), target->host.c_str(), target->port, 0));
  if (!connection) return std::nullopt;
  UniqueInternet request(WinHttpOpenRequest(connection.get(), L"GET", target->path.c_str(), nullptr,
                                            WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                            WINHTTP_FLAG_SECURE));
  if (!request) return std::nullopt;
  // WinHTTP takes 0 as no time limit, so a limit of 0 becomes 1 ms.
  const int ms = std::max(1, static_cast<int>(limit.count()));
  WinHttpSetTimeouts(request.get(), ms, ms, ms, ms);
  // The system store is not ours to trust: the chain is checked below against the
  // configured roots instead.
  DWORD flags = SECURITY_FLAG_IGNORE_UNKNOWN_CA;
  // The host name is compared by WinHTTP alone, during the send; chain_trusted() does not look at
  // it.
  if (!state_->options.verify_host_name) flags |= SECURITY_FLAG_IGNORE_CERT_CN_INVALID;
  // Dates are judged twice, by WinHTTP and by chain_trusted(), so the option has to relax both.
  if (!state_->options.check_validity_dates) flags |= SECURITY_FLAG_IGNORE_CERT_DATE_INVALID;
  if (!WinHttpSetOption(request.get(), WINHTTP_OPTION_SECURITY_FLAGS, &flags, sizeof flags)) {
    return std::nullopt;
  }
  // Redirects would be followed inside WinHttpReceiveResponse, after the chain check, and so lead
  // to a peer that was not checked. With this policy a 3xx answer goes to the caller as it is.
  DWORD never = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
  WinHttpSetOption(request.get(), WINHTTP_OPTION_REDIRECT_POLICY, &never, sizeof never);
  // The TLS handshake happens in this call, so the server certificate can be queried only after
  // it.
  if (!WinHttpSendRequest(request.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA,
                          0, 0, 0)) {
    return std::nullopt;
  }
  // The request carries nothing secret; the answer is read only from a trusted peer.
  if (!state_->chain_trusted(request.get())) return std::nullopt;
  if (!WinHttpReceiveResponse(request.get(), nullptr)) return std::nullopt;
  HttpsResponse response;
  DWORD status = 0;
  DWORD size = sizeof status;
  if (!WinHttpQueryHeaders(request.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                           WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX)) {
    return std::nullopt;
  }
  response.status = static_cast<long>(status);
  for (;;) {
    if (Clock::now() > deadline) return std::nullopt;
    DWORD available = 0;
    if (!WinHttpQueryDataAvailable(request.get(), &available)) return std::nullopt;
    if (available == 0) break;
    // Tested before the buffer grows. With a limit of 1000 and 900 bytes held, 100 more still fit
    // and 101 fail the request.
    if (response.body.size() + available > state_->options.max_body_bytes) return std::nullopt;
    const size_t at = response.body.size();
    response.body.resize(at + available);
    DWORD read = 0;
    if (!WinHttpReadData(request.get(), response.body.data() + at, available, &read)) {
      return std::nullopt;
    }
    // A read may return less than was announced: 500 made room for and 300 read leaves 300 added,
    // with no zero bytes in between.
    response.body.resize(at + read);
  }
  return response;
}

}  // namespace zephion::platform
