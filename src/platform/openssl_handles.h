#pragma once
// Owners for the OpenSSL objects the HTTPS client (and the tests' TLS server) hold.

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <memory>

namespace zephion::platform {

template <auto Free>
struct OpenSslFree {
  template <typename T>
  void operator()(T* p) const {
    Free(p);
  }
};

using UniqueBio = std::unique_ptr<BIO, OpenSslFree<&BIO_free>>;
using UniqueX509 = std::unique_ptr<X509, OpenSslFree<&X509_free>>;
using UniqueX509Store = std::unique_ptr<X509_STORE, OpenSslFree<&X509_STORE_free>>;
using UniquePkey = std::unique_ptr<EVP_PKEY, OpenSslFree<&EVP_PKEY_free>>;
using UniqueSslCtx = std::unique_ptr<SSL_CTX, OpenSslFree<&SSL_CTX_free>>;
using UniqueSsl = std::unique_ptr<SSL, OpenSslFree<&SSL_free>>;

}  // namespace zephion::platform
