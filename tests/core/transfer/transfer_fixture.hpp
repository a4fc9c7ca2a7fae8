/*
 * Gives each upload test a ready client and a server to talk to. The constructor installs the
 * upload routes, whose state the tests read and steer through `uploads`, then checks the server's
 * address and builds the client with that server's own certificate.
 */
#pragma once
// A transfer client that trusts a fake server carrying the upload routes.

#include <memory>
#include <string>

#include "core/api/api_client.hpp"
#include "core/net/config.hpp"
#include "tests/core/api/http_test_support.hpp"
#include "tests/fake_server/upload_routes.hpp"

namespace zelto::core::transfer_testing {

class TransferTest : public http_testing::HttpTest {
 protected:
  TransferTest() {
    fake::install_upload_routes(server, uploads);
    auto base = config_check_server_url(server.base_url());
    EXPECT_TRUE(base.ok());
    auto made = api_client_new(runtime.executor(), *base, "0.5.0", server.ca_pem());
    EXPECT_TRUE(made.ok());
    api = std::move(made).value();
  }

  // Refers into `api`, so it is valid as long as the fixture holds the client.
  const TransferClient& transfer() const { return api->transfer; }

  static constexpr const char* token = "tok-1";
  fake::UploadRoutes uploads;
  std::shared_ptr<const ApiClient> api;
};

}  // namespace zelto::core::transfer_testing
