#pragma once
// The OpenSSL context behind TlsClientConfig, for the socket code alone.

#include <boost/asio/ssl/context.hpp>

#include "core/net/tls_client_config.hpp"

namespace zelto::core {

struct TlsClientConfig::Impl {
  // Thread-safe to share once built: each connection makes its own SSL object from it.
  boost::asio::ssl::context context{boost::asio::ssl::context::tls_client};
};

}  // namespace zelto::core
