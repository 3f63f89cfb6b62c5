/*
 * Builds a small certificate authority in memory and runs a TLS server on a fixed loopback port
 * with a certificate passed in as PEM text. One thread takes connections in turn, notes the
 * requested path and answers from the route table; the mode can replace this with silence or plain
 * HTTP. The destructor sets the stop flag, joins the thread and only then closes the sockets the
 * thread was using.
 */
#include "fake_league_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

#include "platform/openssl_handles.h"

namespace zephion::testing {
namespace {

using Pkey = platform::UniquePkey;
using Cert = platform::UniqueX509;
using Bio = platform::UniqueBio;
using Ctx = platform::UniqueSslCtx;
using Ssl = platform::UniqueSsl;

void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("OpenSSL: ") + what);
}

// The data pointer refers to memory owned by the BIO, so the text is copied out before the BIO is
// freed.
std::string bio_text(BIO* bio) {
  char* data = nullptr;
  long n = BIO_get_mem_data(bio, &data);
  return std::string(data, static_cast<size_t>(n));
}

std::string cert_to_pem(X509* cert) {
  Bio bio(BIO_new(BIO_s_mem()));
  check(PEM_write_bio_X509(bio.get(), cert) == 1, "write certificate");
  return bio_text(bio.get());
}

std::string key_to_pem(EVP_PKEY* key) {
  Bio bio(BIO_new(BIO_s_mem()));
  // Without a cipher or password the key is written unencrypted, so it can be read back with no
  // prompt.
  check(PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1,
        "write key");
  return bio_text(bio.get());
}

void add_ext(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  // The context tells OpenSSL which certificates are the issuer and the subject; for the authority
  // itself both are the same one.
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  check(ext != nullptr, "extension");
  X509_add_ext(cert, ext, -1);
  // X509_add_ext stored its own copy, so this one must still be freed.
  X509_EXTENSION_free(ext);
}

Cert new_cert(EVP_PKEY* key, const std::string& cn, long serial, long not_before_s,
              long not_after_s) {
  Cert cert(X509_new());
  check(cert != nullptr, "new certificate");
  // The field counts from zero: 2 means X.509 version 3, which extensions require.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
  // Both times are offsets in seconds from now. A negative value lies in the past, so an expired
  // certificate needs only a negative end.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), not_before_s);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), not_after_s);
  X509_set_pubkey(cert.get(), key);
  X509_NAME_add_entry_by_txt(X509_get_subject_name(cert.get()), "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(cn.c_str()), -1, -1, 0);
  return cert;
}

}  // namespace

struct TestCa::Keys {
  Pkey key;
  Cert cert;
};

TestCa::TestCa(const std::string& common_name) : keys_(std::make_unique<Keys>()) {
  keys_->key.reset(EVP_EC_gen("P-256"));
  check(keys_->key != nullptr, "CA key");
  // Valid from one day ago to ten days ahead.
  keys_->cert = new_cert(keys_->key.get(), common_name, 1, -86400, 10 * 86400);
  X509_set_issuer_name(keys_->cert.get(), X509_get_subject_name(keys_->cert.get()));
  add_ext(keys_->cert.get(), keys_->cert.get(), NID_basic_constraints, "critical,CA:TRUE");
  add_ext(keys_->cert.get(), keys_->cert.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
  // The signature covers the names, dates and extensions, so signing comes after all of them are
  // set.
  check(X509_sign(keys_->cert.get(), keys_->key.get(), EVP_sha256()) > 0, "sign CA");
  cert_pem_ = cert_to_pem(keys_->cert.get());
}

// Defined here because deleting Keys through the unique_ptr needs its full type.
TestCa::~TestCa() = default;

CertAndKey TestCa::issue(const std::string& dns_name, long not_before_s, long not_after_s) const {
  Pkey key(EVP_EC_gen("P-256"));
  check(key != nullptr, "leaf key");
  // Shared by all authorities in the process, so no two issued certificates get the same serial,
  // even from several threads.
  static std::atomic_long serial{100};
  Cert cert = new_cert(key.get(), dns_name, serial++, not_before_s, not_after_s);
  // Must equal the authority's subject name, or a client cannot link the two into a chain.
  X509_set_issuer_name(cert.get(), X509_get_subject_name(keys_->cert.get()));
  add_ext(cert.get(), keys_->cert.get(), NID_basic_constraints, "CA:FALSE");
  add_ext(cert.get(), keys_->cert.get(), NID_subject_alt_name, ("DNS:" + dns_name).c_str());
  check(X509_sign(cert.get(), keys_->key.get(), EVP_sha256()) > 0, "sign leaf");
  return {cert_to_pem(cert.get()), key_to_pem(key.get())};
}

struct FakeLeagueServer::Tls {
  Ctx ctx;
};

FakeLeagueServer::FakeLeagueServer(const CertAndKey& tls, std::map<std::string, Reply> routes,
                                   Mode mode)
    : tls_(std::make_unique<Tls>()), routes_(std::move(routes)), mode_(mode) {
  signal(SIGPIPE, SIG_IGN);  // a client that hangs up must not end the test
  tls_->ctx.reset(SSL_CTX_new(TLS_server_method()));
  check(tls_->ctx != nullptr, "server context");
  Bio cert_bio(BIO_new_mem_buf(tls.cert_pem.data(), static_cast<int>(tls.cert_pem.size())));
  Cert cert(PEM_read_bio_X509(cert_bio.get(), nullptr, nullptr, nullptr));
  Bio key_bio(BIO_new_mem_buf(tls.key_pem.data(), static_cast<int>(tls.key_pem.size())));
  Pkey key(PEM_read_bio_PrivateKey(key_bio.get(), nullptr, nullptr, nullptr));
  check(cert && key, "read server certificate");
  // The context takes its own reference to the certificate and key, so the local handles may be
  // released when the constructor ends.
  check(SSL_CTX_use_certificate(tls_->ctx.get(), cert.get()) == 1, "use certificate");
  check(SSL_CTX_use_PrivateKey(tls_->ctx.get(), key.get()) == 1, "use key");

  listen_fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int one = 1;
  // Lets a new server bind the fixed port while connections of an earlier one are still in
  // TIME_WAIT.
  setsockopt(listen_fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(kPort);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      listen(listen_fd_, 16) != 0) {
    // When the port is taken, the object stays without a socket or a thread, and the destructor
    // checks for both.
    close(listen_fd_);
    listen_fd_ = -1;
    return;
  }
  thread_ = std::thread([this] { serve(); });
}

FakeLeagueServer::~FakeLeagueServer() {
  stop_ = true;
  // The thread uses the listening socket and the held list without a lock, so both may be touched
  // only after this join.
  if (thread_.joinable()) thread_.join();
  if (listen_fd_ >= 0) close(listen_fd_);
  for (int fd : held_fds_) close(fd);
}

std::vector<std::string> FakeLeagueServer::paths() const {
  std::lock_guard lock(mutex_);
  return paths_;
}

void FakeLeagueServer::serve() {
  while (!stop_) {
    pollfd p{listen_fd_, POLLIN, 0};
    // The short wait lets the loop notice the stop flag within about 20 ms when no client comes.
    if (poll(&p, 1, 20) <= 0) continue;
    int fd = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    if (mode_ == Mode::kSilentTcp) {
      // The client's TCP connect succeeds, but its TLS handshake gets no answer until the server
      // is destroyed.
      held_fds_.push_back(fd);
      continue;
    }
    if (mode_ == Mode::kPlainHttp) {
      // The body is 17 bytes long. A client expecting TLS gets this text in place of a handshake.
      const std::string plain = "HTTP/1.1 200 OK\r\nContent-Length: 17\r\n\r\n{\"gameTime\": 1.0}";
      (void)::write(fd, plain.data(), plain.size());
      close(fd);
      continue;
    }
    // One thread serves everyone, so a stalled client would block the others and the destructor's
    // join. Each blocking read or write gives up after three seconds.
    timeval limit{3, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    answer(fd);
  }
}

void FakeLeagueServer::answer(int fd) {
  Ssl ssl(SSL_new(tls_->ctx.get()));
  SSL_set_fd(ssl.get(), fd);
  if (SSL_accept(ssl.get()) != 1) {
    // A client that rejects the certificate ends up here. The error queue belongs to the thread,
    // so it is emptied before the next connection.
    ERR_clear_error();
    close(fd);
    return;
  }
  std::string request;
  char buf[4096];
  // Stops at the blank line after the headers, or once 64 KiB have been collected without one.
  while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
    int n = SSL_read(ssl.get(), buf, sizeof buf);
    if (n <= 0) break;
    request.append(buf, static_cast<size_t>(n));
  }
  // "GET /path HTTP/1.1"
  size_t sp1 = request.find(' ');
  size_t sp2 = sp1 == std::string::npos ? sp1 : request.find(' ', sp1 + 1);
  // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so two characters from position 4 give /a. A
  // missing space gives an empty path.
  std::string path = sp2 == std::string::npos ? "" : request.substr(sp1 + 1, sp2 - sp1 - 1);
  {
    std::lock_guard lock(mutex_);
    // Noted before the answer is sent, so a client that has its reply can already find the path in
    // paths().
    paths_.push_back(path);
  }
  Reply reply{404, "not found"};
  if (auto it = routes_.find(path); it != routes_.end()) reply = it->second;
  if (reply.hang) {
    // Hold the connection open, unanswered, until the server stops.
    SSL_set_quiet_shutdown(ssl.get(), 1);
    // Freeing the SSL object leaves the descriptor open, because SSL_set_fd does not hand over
    // ownership. The destructor closes it.
    held_fds_.push_back(fd);
    return;
  }
  std::string head =
      "HTTP/1.1 " + std::to_string(reply.status) + " X\r\nContent-Type: application/json\r\n";
  // Without a length the client can tell the end of the body only by the connection closing.
  if (!reply.no_length) head += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
  head += "Connection: close\r\n\r\n";
  std::string all = head + reply.body;
  size_t sent = 0;
  while (sent < all.size()) {
    int n = SSL_write(ssl.get(), all.data() + sent,
                      static_cast<int>(std::min<size_t>(all.size() - sent, 1 << 16)));
    if (n <= 0) break;
    sent += static_cast<size_t>(n);
  }
  // Sends the TLS closing alert, which lets the client tell a finished body from a cut-off one.
  SSL_shutdown(ssl.get());
  ERR_clear_error();
  close(fd);
}

}  // namespace zephion::testing
