/*
 * Builds the OpenSSL client context that connections share, and turns setup failures into
 * BadConfig errors. TlsClientConfig::create makes the context, applies its settings and trust
 * roots one by one, and returns at the first step that fails. It hands the context out only when
 * fully set up, because an SSL object takes its settings from the context when it is made.
 */
#include "core/net/tls_client_config.hpp"

#include <string>

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include "core/net/tls_client_config_impl.hpp"

namespace zelto::core {
namespace {

struct BioDeleter {
  void operator()(BIO* bio) const { BIO_free(bio); }
};
struct X509Deleter {
  void operator()(X509* cert) const { X509_free(cert); }
};

// Takes the oldest entry of this thread's OpenSSL error queue as the detail and drops the rest, so
// that no leftover is blamed for a later failure.
CoreError tls_failure(std::string_view what) {
  std::string message = "tls: ";
  message.append(what);
  if (const unsigned long code = ERR_get_error(); code != 0) {
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    message.append(": ").append(text);
  }
  ERR_clear_error();
  return CoreError::bad_config(std::move(message));
}

CoreResult<void> add_roots(SSL_CTX* context, std::string_view pem) {
  std::unique_ptr<BIO, BioDeleter> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
  if (!bio) return fail(tls_failure("out of memory"));
  X509_STORE* store = SSL_CTX_get_cert_store(context);
  int added = 0;
  while (std::unique_ptr<X509, X509Deleter> cert{
      PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr)}) {
    // The store takes its own reference, so the certificate is still released here at the end of
    // each round.
    if (X509_STORE_add_cert(store, cert.get()) != 1) {
      return fail(tls_failure("could not add an extra trust root"));
    }
    ++added;
  }
  // The loop ends on the PEM reader's "no start line", which is no failure.
  ERR_clear_error();
  if (added == 0) return fail(tls_failure("no certificate in the extra trust roots"));
  return {};
}

}  // namespace

// Defined here, where Impl is complete: unique_ptr needs the full type to delete it, and the
// public header only declares it.
TlsClientConfig::TlsClientConfig(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
TlsClientConfig::~TlsClientConfig() = default;

CoreResult<std::shared_ptr<const TlsClientConfig>> TlsClientConfig::create(
    std::string_view extra_ca_pem) {
  std::unique_ptr<Impl> impl;
  try {
    impl = std::make_unique<Impl>();
  } catch (const boost::system::system_error&) {
    return fail(tls_failure("could not create a context"));
  }
  SSL_CTX* context = impl->context.native_handle();
  if (SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION) != 1) {
    return fail(tls_failure("could not require TLS 1.2"));
  }
  if (SSL_CTX_set_default_verify_paths(context) != 1) {
    return fail(tls_failure("could not load the system's trust roots"));
  }
  if (!extra_ca_pem.empty()) {
    if (auto added = add_roots(context, extra_ca_pem); !added)
      return fail(std::move(added).error());
  }
  SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);
  return std::make_shared<const TlsClientConfig>(std::move(impl));
}

}  // namespace zelto::core
