#include "desktop/update/https_fetch.hpp"

#include <memory>
#include <string_view>
#include <vector>

#include <curl/curl.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

namespace zelto::desktop {
namespace {

struct CurlDelete {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct X509Delete {
  void operator()(X509* cert) const { X509_free(cert); }
};
using X509Ptr = std::unique_ptr<X509, X509Delete>;

constexpr std::string_view user_agent = "Zelto updater";

struct Transfer {
  CURL* handle = nullptr;
  const FetchOptions* options = nullptr;
  const BodySink* sink = nullptr;
  std::vector<X509Ptr> extra_roots;
  std::uint64_t received = 0;
  bool too_long = false;
  bool stopped = false;
};

std::vector<X509Ptr> read_roots(std::string_view pem) {
  std::vector<X509Ptr> roots;
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.data(), int(pem.size())),
                                                &BIO_free);
  while (bio) {
    X509* cert = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr);
    if (cert == nullptr) break;
    roots.emplace_back(cert);
  }
  return roots;
}

// Added to the store curl filled from the system's roots, so those stay trusted.
CURLcode add_roots(CURL*, void* ssl_context, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(ssl_context));
  if (store == nullptr) return CURLE_SSL_CERTPROBLEM;
  for (const auto& cert : transfer.extra_roots) {
    if (X509_STORE_add_cert(store, cert.get()) != 1) return CURLE_SSL_CERTPROBLEM;
  }
  return CURLE_OK;
}

std::size_t take_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  std::size_t length = size * count;
  transfer.received += length;
  if (transfer.received > transfer.options->max_body_bytes) {
    transfer.too_long = true;
    return CURL_WRITEFUNC_ERROR;
  }
  long status = 0;
  curl_easy_getinfo(transfer.handle, CURLINFO_RESPONSE_CODE, &status);
  if (status < 200 || status > 299) return length;
  if (!(*transfer.sink)({reinterpret_cast<const unsigned char*>(data), length})) {
    transfer.stopped = true;
    return CURL_WRITEFUNC_ERROR;
  }
  return length;
}

}  // namespace

core::Result<long, std::string> https_fetch(const std::string& url, const FetchOptions& options,
                                            const BodySink& sink) {
  std::unique_ptr<CURL, CurlDelete> handle(curl_easy_init());
  if (!handle) return core::fail(std::string("the HTTP library could not start"));
  Transfer transfer{handle.get(), &options, &sink};
  if (!options.extra_ca_pem.empty()) {
    transfer.extra_roots = read_roots(options.extra_ca_pem);
    if (transfer.extra_roots.empty()) return core::fail(std::string("no readable extra root"));
  }
  CURL* h = handle.get();
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(h, CURLOPT_USERAGENT, std::string(user_agent).c_str());
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, 10L);
  // A transfer that moves less than a byte a second for a minute has stalled.
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, 60L);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &take_body);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, static_cast<void*>(&transfer));
  if (!transfer.extra_roots.empty()) {
    curl_easy_setopt(h, CURLOPT_SSL_CTX_FUNCTION, &add_roots);
    curl_easy_setopt(h, CURLOPT_SSL_CTX_DATA, static_cast<void*>(&transfer));
  }
  CURLcode code = curl_easy_perform(h);
  if (transfer.too_long) return core::fail(std::string("the answer is longer than allowed"));
  if (transfer.stopped) return core::fail(std::string("the answer could not be stored"));
  if (code != CURLE_OK)
    return core::fail("request failed: " + std::string(curl_easy_strerror(code)));
  long status = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  return status;
}

}  // namespace zelto::desktop
