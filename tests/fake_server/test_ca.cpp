/*
 * Builds X.509 certificates in memory with OpenSSL and hands them out as PEM text. `create` makes
 * a self-signed CA; `issue_leaf` parses that CA's PEM again, makes a new key and certificate, and
 * signs it with the CA key. Both keep one order: `new_cert` sets subject, validity and public key,
 * then come issuer, extensions and last the signature, which covers all of them. OpenSSL objects
 * sit in unique_ptrs with matching deleters, so a throw from `check` still frees them.
 */
#include "tests/fake_server/test_ca.hpp"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <stdexcept>
#include <utility>

namespace zelto::fake {
namespace {

struct BioFree {
  void operator()(BIO* bio) const { BIO_free(bio); }
};
struct KeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertFree {
  void operator()(X509* cert) const { X509_free(cert); }
};
struct ExtensionFree {
  void operator()(X509_EXTENSION* extension) const { X509_EXTENSION_free(extension); }
};
struct BignumFree {
  void operator()(BIGNUM* number) const { BN_free(number); }
};

using Bio = std::unique_ptr<BIO, BioFree>;
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;
using Extension = std::unique_ptr<X509_EXTENSION, ExtensionFree>;
using Bignum = std::unique_ptr<BIGNUM, BignumFree>;

constexpr long one_hour_seconds = 3600;
constexpr long one_day_seconds = 24 * one_hour_seconds;
// In seconds this is 30 * 86400 = 2592000, which fits even a 32-bit long.
constexpr long valid_days = 30;

void check(bool ok, const char* what) {
  if (!ok) {
    throw std::runtime_error(std::string("test certificate: ") + what + " failed");
  }
}

Key new_key() {
  Key key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
  check(key != nullptr, "key generation");
  return key;
}

// The data belongs to the BIO and is not null-terminated, so it is copied by length while the BIO
// is alive.
std::string bio_text(BIO* bio) {
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio, &data);
  return std::string(data, static_cast<std::size_t>(size));
}

std::string cert_to_pem(X509* cert) {
  Bio bio(BIO_new(BIO_s_mem()));
  check(bio && PEM_write_bio_X509(bio.get(), cert) == 1, "certificate PEM");
  return bio_text(bio.get());
}

std::string key_to_pem(EVP_PKEY* key) {
  Bio bio(BIO_new(BIO_s_mem()));
  // No cipher is passed, so the key is written unencrypted and `key_from_pem` needs no passphrase.
  check(bio && PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1,
        "key PEM");
  return bio_text(bio.get());
}

Cert cert_from_pem(const std::string& pem) {
  Bio bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
  // A null BIO skips the read, so the one check below covers both failures.
  Cert cert(bio ? PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr) : nullptr);
  check(cert != nullptr, "reading the CA certificate");
  return cert;
}

Key key_from_pem(const std::string& pem) {
  Bio bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
  Key key(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr);
  check(key != nullptr, "reading the CA key");
  return key;
}

// A fresh certificate with a random serial, the subject's name and validity set; the issuer
// and extensions are the caller's.
Cert new_cert(EVP_PKEY* key, const std::string& common_name, long not_before_seconds,
              long not_after_seconds) {
  Cert cert(X509_new());
  check(cert != nullptr, "certificate allocation");
  // The version field counts from zero: 2 means X.509 v3, which extensions require.
  check(X509_set_version(cert.get(), 2) == 1, "version");

  Bignum serial(BN_new());
  // Certificates of one issuer need distinct serials. 63 random bits make a clash very unlikely
  // and fit in 8 bytes without touching the sign bit.
  check(serial && BN_rand(serial.get(), 63, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) == 1, "serial");
  check(BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(cert.get())) != nullptr, "serial");

  check(X509_gmtime_adj(X509_getm_notBefore(cert.get()), not_before_seconds) != nullptr,
        "not before");
  check(X509_gmtime_adj(X509_getm_notAfter(cert.get()), not_after_seconds) != nullptr, "not after");
  check(X509_set_pubkey(cert.get(), key) == 1, "public key");

  // This points into the certificate, so the entry is added in place and the name must not be
  // freed.
  X509_NAME* name = X509_get_subject_name(cert.get());
  check(X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                                   reinterpret_cast<const unsigned char*>(common_name.c_str()), -1,
                                   -1, 0) == 1,
        "subject");
  return cert;
}

// The context supplies the subject and issuer certificates from which values such as `hash` and
// `keyid:always` are worked out. X509_add_ext stores a copy, so the local extension can be freed
// on return.
void add_extension(X509* cert, X509* issuer, int nid, const std::string& value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
  Extension extension(X509V3_EXT_nconf_nid(nullptr, &context, nid, value.c_str()));
  check(extension != nullptr, "extension");
  check(X509_add_ext(cert, extension.get(), -1) == 1, "extension");
}

std::string alt_names(const LeafOptions& options) {
  std::string names;
  for (const auto& dns : options.dns_names) {
    names += (names.empty() ? "" : ",") + std::string("DNS:") + dns;
  }
  for (const auto& ip : options.ip_addresses) {
    names += (names.empty() ? "" : ",") + std::string("IP:") + ip;
  }
  return names;
}

}  // namespace

TestCa::TestCa(std::string cert_pem, std::string key_pem)
    : cert_pem_(std::move(cert_pem)), key_pem_(std::move(key_pem)) {}

TestCa TestCa::create(std::string common_name) {
  Key key = new_key();
  // Starting an hour in the past keeps the certificate valid for a peer whose clock runs slightly
  // behind.
  Cert cert = new_cert(key.get(), common_name, -one_hour_seconds, valid_days * one_day_seconds);
  check(X509_set_issuer_name(cert.get(), X509_get_subject_name(cert.get())) == 1, "issuer");
  add_extension(cert.get(), cert.get(), NID_basic_constraints, "critical,CA:TRUE");
  add_extension(cert.get(), cert.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
  add_extension(cert.get(), cert.get(), NID_subject_key_identifier, "hash");
  // This must follow the subject key identifier: the CA is its own issuer, so the key id is taken
  // from the extension just added.
  add_extension(cert.get(), cert.get(), NID_authority_key_identifier, "keyid:always");
  // X509_sign returns the signature's size, not 1, hence the test for a positive result.
  check(X509_sign(cert.get(), key.get(), EVP_sha256()) > 0, "signing the CA");
  return TestCa(cert_to_pem(cert.get()), key_to_pem(key.get()));
}

TestLeaf TestCa::issue_leaf(const LeafOptions& options) const {
  Cert ca_cert = cert_from_pem(cert_pem_);
  Key ca_key = key_from_pem(key_pem_);

  Key key = new_key();
  // An expired leaf ran from ten days ago to one day ago, so it is properly signed and fails on
  // its dates alone.
  const long not_before = options.expired ? -10 * one_day_seconds : -one_hour_seconds;
  const long not_after = options.expired ? -one_day_seconds : valid_days * one_day_seconds;
  const std::string common_name =
      !options.dns_names.empty()
          ? options.dns_names.front()
          : (!options.ip_addresses.empty() ? options.ip_addresses.front() : "fake server");
  Cert cert = new_cert(key.get(), common_name, not_before, not_after);
  check(X509_set_issuer_name(cert.get(), X509_get_subject_name(ca_cert.get())) == 1, "issuer");
  add_extension(cert.get(), ca_cert.get(), NID_basic_constraints, "critical,CA:FALSE");
  add_extension(cert.get(), ca_cert.get(), NID_key_usage, "critical,digitalSignature");
  add_extension(cert.get(), ca_cert.get(), NID_ext_key_usage, "serverAuth");
  add_extension(cert.get(), ca_cert.get(), NID_subject_key_identifier, "hash");
  add_extension(cert.get(), ca_cert.get(), NID_authority_key_identifier, "keyid:always");
  const std::string names = alt_names(options);
  // An empty list is no valid extension value and would make `add_extension` throw, so the
  // extension is left out.
  if (!names.empty()) {
    add_extension(cert.get(), ca_cert.get(), NID_subject_alt_name, names);
  }
  check(X509_sign(cert.get(), ca_key.get(), EVP_sha256()) > 0, "signing the leaf");
  return TestLeaf{cert_to_pem(cert.get()), key_to_pem(key.get())};
}

// Returning by value copies the PEM before the temporary CA is destroyed.
std::string unrelated_ca_pem() { return TestCa::create("Unrelated Test CA").cert_pem(); }

}  // namespace zelto::fake
