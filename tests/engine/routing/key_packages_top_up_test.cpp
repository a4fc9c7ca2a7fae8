// The key-package top-up as its triggers run it, through the port: a stock below 25 after the
// one package is refilled to 50, a computer without encryption set up posts nothing, and a
// failure is logged with its code, never reported.

#include <string>

#include "tests/engine/engine_client_fixture.hpp"
#include "tests/support/log_capture.hpp"

namespace zelto::e2e {
namespace {

using namespace testing_support;
using core::testing_support::LogCapture;

class KeyPackagesTopUpTest : public EngineClientTest {
 protected:
  void top_up(TestDevice& device) {
    DeviceClient& held = client_of(device);
    run(held.port->top_up_key_packages(*held.client));
  }
  std::size_t stock(const TestDevice& device) {
    return keys.change([&](fake::KeyServiceState& state) {
      for (const fake::KeyServiceDevice& listed : state.account(device.user).devices) {
        if (listed.device_id == device.device) return listed.key_packages.size();
      }
      return std::size_t{0};
    });
  }
  void set_stock(const TestDevice& device, std::size_t count) {
    keys.change([&](fake::KeyServiceState& state) {
      for (fake::KeyServiceDevice& listed : state.account(device.user).devices) {
        if (listed.device_id == device.device) listed.key_packages.resize(count, "");
      }
      return 0;
    });
  }
  std::size_t uploads() const { return server.requests_to("POST", "/v1/e2e/key-packages").size(); }
};

TEST_F(KeyPackagesTopUpTest, a_low_stock_is_refilled_to_fifty_and_a_full_one_takes_one) {
  TestDevice& a1 = device(alice, device_a1);
  const struct {
    std::size_t before;  // the stock before the one package is posted
    std::size_t after;
    std::size_t posts;
  } cases[] = {{23, 50, 2}, {24, 25, 1}, {49, 50, 1}};
  for (const auto& c : cases) {
    set_stock(a1, c.before);
    server.clear();
    top_up(a1);
    EXPECT_EQ(stock(a1), c.after) << c.before;
    EXPECT_EQ(uploads(), c.posts) << c.before;
  }
}

TEST_F(KeyPackagesTopUpTest, nothing_is_posted_without_an_identity_and_a_failure_is_only_logged) {
  LogCapture& log = LogCapture::get();
  ASSERT_TRUE(log.installed());
  TestDevice& a2 = device(alice, device_a2, false);
  log.take();
  server.clear();
  top_up(a2);
  EXPECT_EQ(uploads(), 0u);
  EXPECT_EQ(log.take().find("key packages not topped up"), std::string::npos);

  TestDevice& a1 = device(alice, device_a1);
  keys.set_offline(true);
  log.take();
  top_up(a1);
  keys.set_offline(false);
  const std::string lines = log.take();
  EXPECT_NE(lines.find("key packages not topped up"), std::string::npos) << lines;
  EXPECT_NE(lines.find("network.offline"), std::string::npos) << lines;
}

}  // namespace
}  // namespace zelto::e2e
