#pragma once
// A small internet for link-preview tests: test host names that resolve to the addresses under
// test, and a fake HTTP(S) server on loopback that stands behind the public ones. The connect
// step sends a connection for a served address to the server (port 80 to its plain listener,
// 443 to its TLS one) and refuses every other, recording each address it was asked for.
//
// Names: a.example and www.a.example -> 198.51.101.7; v6.example -> 2001:200::7;
// mixed.example -> 10.0.0.8, 198.51.101.8; private.example -> 192.168.1.9, fd00::9;
// localhost. -> 127.0.0.1. Served: 198.51.101.7, 198.51.101.8 and 2001:200::7.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <boost/asio/ip/tcp.hpp>

#include "core/linkpreview/link_preview_client.hpp"
#include "tests/fake_server/fake_server.hpp"
#include "tests/fake_server/test_ca.hpp"

namespace zelto::linkpreview_testing {

class FakePageNetwork {
 public:
  FakePageNetwork();

  fake::FakeServer& server() { return server_; }
  const std::string& ca_pem() const { return ca_->cert_pem(); }

  linkpreview::LinkPreviewSeam seam();

  // The addresses the connect step was asked for, in order.
  std::vector<boost::asio::ip::tcp::endpoint> connects() const;
  // The names the lookup was asked for, in order.
  std::vector<std::string> lookups() const;

 private:
  std::shared_ptr<const fake::TestCa> ca_;
  fake::FakeServer server_;
  mutable std::mutex mutex_;
  std::vector<boost::asio::ip::tcp::endpoint> connects_;
  std::vector<std::string> lookups_;
};

}  // namespace zelto::linkpreview_testing
