#pragma once
// The TLS settings of the realtime socket, built once and shared read-only by every connection:
// peer verification always on, against the system's trust roots and any extra roots given
// (tests add their own CA), TLS 1.2 at least. The OpenSSL context stays inside the socket code.

#include <memory>
#include <string_view>

#include "core/base/error.hpp"

namespace zelto::core {

class TlsClientConfig {
 public:
  struct Impl;

  // Fails with BadConfig "tls: ..." when the context cannot be built or `extra_ca_pem` (when not
  // empty) holds no readable certificate.
  static CoreResult<std::shared_ptr<const TlsClientConfig>> create(std::string_view extra_ca_pem);

  explicit TlsClientConfig(std::unique_ptr<Impl> impl);
  ~TlsClientConfig();
  TlsClientConfig(const TlsClientConfig&) = delete;
  TlsClientConfig& operator=(const TlsClientConfig&) = delete;

  Impl& impl() const { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace zelto::core
