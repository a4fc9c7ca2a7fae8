// Registering devices with the fake key service and keeping their key packages stocked: the
// directory is built from the registrations, so another person's engine learns the device.

#include <nlohmann/json.hpp>

#include "chat-e2e/client/device_certificate.hpp"
#include "chat-e2e/client/device_identity.hpp"
#include "chat-e2e/client/device_signer.hpp"
#include "chat-e2e/client/trust_store.hpp"
#include "core/e2e/device_registration.hpp"
#include "core/e2e/engine_errors.hpp"
#include "core/e2e/key_packages.hpp"
#include "core/e2e/trust_learning.hpp"
#include "tests/engine/engine_fixture.hpp"

namespace zelto::e2e {
namespace {

using namespace testing_support;

// Drives device registration and key-package top-up through the engine, then checks what reached
// the fake service, what the service holds and what the engine stored. Where a registered device
// is needed, `registered` opens it, registers it under its user's account key and writes the stock
// straight into the service's state, so that a top-up starts from a known count. The checks on
// requests read everything captured since the server was last cleared, so a test that runs several
// cases on one server has to clear it between them.
class RegistrationTest : public EngineTest {
 protected:
  core::CoreResult<void> register_device(TestDevice& device, const chat_e2e::AccountKey& key) {
    return with_state(device, [&](EngineState& state) {
      return e2e_register_device(*device.engine, state, device.token, key);
    });
  }
  core::CoreResult<void> top_up(TestDevice& device) {
    return with_state(device, [&](EngineState& state) {
      return e2e_top_up_key_packages(*device.engine, state, device.token);
    });
  }
  // A registered device with `pool` packages already at the service.
  TestDevice& registered(const std::string& user, const std::string& device_id,
                         std::size_t pool = 0) {
    // The order matters: the service has a device entry to stock only once registration has posted
    // it. Without an entry the loop below would match nothing and leave the stock unset. The
    // checks are EXPECTs because gtest's ASSERT macros need a function returning void.
    TestDevice& device = add_device(user, device_id);
    EXPECT_TRUE(open(device).ok());
    EXPECT_TRUE(register_device(device, account_key_of(user)).ok());
    // The service gets the public half of the same key the device registered with, so the account
    // key it publishes fits the device's certificate.
    keys.set_account_key(user, b64(account_key_of(user).public_key));
    keys.change([&](fake::KeyServiceState& state) {
      // Replaces the stock instead of adding to it, so a repeated call for the same device starts
      // again from exactly `pool` packages.
      for (auto& entry : state.account(user).devices) {
        if (entry.device_id == device_id) entry.key_packages.assign(pool, "AAAA");
      }
      return 0;
    });
    return device;
  }
  // Made on first use and then kept: a new key on each call would leave the certificate and the
  // published account key from different pairs. References into a std::map stay valid when later
  // users are added.
  const chat_e2e::AccountKey& account_key_of(const std::string& user) {
    auto& key = account_keys_[user];
    if (!key) key = new_account_key();
    return *key;
  }
  // Packages per upload, in the order captured: {1, 26} is a post of one package followed by a
  // post of 26. A refused upload is counted too.
  std::vector<std::size_t> uploads() {
    std::vector<std::size_t> sizes;
    for (const auto& request : server.requests_to("POST", "/v1/e2e/key-packages")) {
      sizes.push_back(nlohmann::json::parse(request.body)["key_packages"].size());
    }
    return sizes;
  }

 private:
  std::map<std::string, std::optional<chat_e2e::AccountKey>> account_keys_;
};

TEST_F(RegistrationTest, a_device_registers_its_certified_key_and_others_learn_it) {
  TestDevice& a1 = registered(alice, device_a1);
  const auto entry = keys.device(alice, device_a1);
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->suite, 16);
  const crypto::Bytes signature_key = inspect(a1, [](EngineState* state) {
    return chat_e2e::client_signature_public_key(state->client).value();
  });
  EXPECT_EQ(entry->signature_key, b64(signature_key));
  const auto certificate = core::base64_decode(entry->certificate);
  ASSERT_TRUE(certificate);
  // A certificate made for another device id, suite or signature key would fail here, so this
  // proves more than that some certificate was stored.
  EXPECT_TRUE(chat_e2e::trust_verify_device_certificate(
      account_key_of(alice).public_key, chat_e2e::identity_from_ids(alice, device_a1).value(), 16,
      signature_key, *certificate));

  // `registered` has posted once already, so this is the second request. Equal bodies show that
  // registering again reuses the stored signature key; a fresh key pair would change the body.
  ASSERT_TRUE(register_device(a1, account_key_of(alice)).ok());
  const auto requests = server.requests_to("POST", "/v1/e2e/devices");
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].body, requests[1].body);

  TestDevice& b1 = add_device(bob, device_b1);
  ASSERT_TRUE(open(b1).ok());
  // Bob's device is open but not registered: learning another person's keys does not depend on a
  // registration of its own.
  ASSERT_TRUE(with_state(b1, [&](EngineState& state) {
                return e2e_learn_user_keys(*b1.engine, state, b1.token, uuid(alice));
              }).ok());
  EXPECT_EQ(inspect(b1,
                    [](EngineState* state) {
                      return chat_e2e::trust_device_signature_key(state->client,
                                                                  "chat:" + alice + ":" + device_a1)
                          .value();
                    }),
            signature_key);
}

TEST_F(RegistrationTest, a_stored_identity_of_another_device_sends_nothing) {
  TestDevice& a1 = add_device(alice, device_a1);
  ASSERT_TRUE(open(a1).ok());
  // Planted before registering, so a1's state holds the identity of a2. The mismatch must be found
  // before any request goes out, and the stored identity must survive the refusal.
  ASSERT_TRUE(inspect(a1, [](EngineState* state) {
    return chat_e2e::client_create_identity(state->client,
                                            chat_e2e::identity_from_ids(alice, device_a2).value())
        .ok();
  }));
  auto refused = register_device(a1, account_key_of(alice));
  EXPECT_EQ(core::err_code(refused.error()), code_local);
  EXPECT_TRUE(server.requests_to("POST", "/v1/e2e/devices").empty());
  EXPECT_EQ(inspect(a1,
                    [](EngineState* state) {
                      return chat_e2e::client_own_identity(state->client).value().device_id();
                    }),
            device_a2);
}

// A top-up posts one package, reads the free count from the answer and, below 25, posts 50 minus
// that count. From 23, the first makes 24 and 26 more make 50; from 24, the first makes 25 and
// nothing follows. Meeting the cap at either upload is a success, while another refusal returns
// its code, even when the first package was already taken.
TEST_F(RegistrationTest, a_top_up_refills_a_low_stock_to_fifty) {
  struct Case {
    const char* what;
    std::size_t pool;  // before the top-up
    std::size_t cap;
    std::vector<fake::KeyServiceScript> scripts;
    std::vector<std::size_t> uploads;
    std::string_view code;  // empty: success
  };
  const Case cases[] = {
      {"24 free after the first", 23, 100, {}, {1, 26}, {}},
      {"25 free after the first", 24, 100, {}, {1}, {}},
      {"a full stock", 5, 5, {}, {1}, {}},
      {"the refill meets a full stock", 0, 30, {}, {1, 49}, {}},
      {"the refill is refused",
       0,
       100,
       {{fake::KeyServiceFault::none}, {fake::KeyServiceFault::status, 429, "rate_limited"}},
       {1, 49},
       "rate_limited"},
      {"the first upload is refused",
       0,
       100,
       {{fake::KeyServiceFault::status, 503, "e2e.down"}},
       {1},
       "e2e.down"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    server.clear();
    TestDevice& device = registered(alice, device_a1, c.pool);
    keys.set_key_package_cap(c.cap);
    // Scripts apply to the uploads in order: the leading `none` lets the first one through, so
    // that the 429 meets the refill.
    for (const auto& script : c.scripts) keys.fail_next("POST", "v1/e2e/key-packages", script);
    auto topped = top_up(device);
    if (c.code.empty()) {
      EXPECT_TRUE(topped.ok()) << core::err_code(topped.error());
    } else {
      ASSERT_FALSE(topped.ok());
      EXPECT_EQ(core::err_code(topped.error()), c.code);
    }
    EXPECT_EQ(uploads(), c.uploads);
  }
}

TEST_F(RegistrationTest, a_stock_reported_empty_is_refilled_with_fifty) {
  TestDevice& a1 = registered(alice, device_a1);
  int answered = 0;
  // These answers replace the fake's own count, which shows that the refill follows the reported
  // number: 0 free gives 50 - 0 = 50, although one package was just posted.
  server.route("POST", "v1/e2e/key-packages", [&answered](const fake::CapturedRequest&) {
    return fake::FakeResponse::json(200, ++answered == 1 ? R"({"free":0})" : R"({"free":50})");
  });
  ASSERT_TRUE(top_up(a1).ok());
  EXPECT_EQ(uploads(), (std::vector<std::size_t>{1, 50}));
}

TEST_F(RegistrationTest, a_claim_may_hand_out_the_claimers_own_device) {
  TestDevice& a1 = registered(alice, device_a1);
  TestDevice& b1 = registered(bob, device_b1);
  ASSERT_TRUE(top_up(a1).ok());
  ASSERT_TRUE(top_up(b1).ok());
  // Read before the claim, since a claim removes the package it hands out: the stock of 50 is 49
  // afterwards.
  const auto alice_first = keys.device(alice, device_a1)->key_packages.front();

  auto claimed = run(api_e2e_claim_key_packages(*api(), b1.token, {uuid(alice), uuid(bob)}, 16));
  ASSERT_TRUE(claimed.ok());
  ASSERT_EQ(claimed->items.size(), 2u);
  EXPECT_EQ(claimed->items[0].user_id, uuid(alice));
  EXPECT_EQ(claimed->items[0].device_id, uuid(device_a1));
  EXPECT_EQ(b64(claimed->items[0].key_package), alice_first);
  EXPECT_EQ(claimed->items[1].device_id, uuid(device_b1));
  EXPECT_EQ(keys.device(alice, device_a1)->key_packages.size(), 49u);

  // Both devices registered with suite 16, so a claim for suite 1 finds nothing. That is a success
  // with an empty list, not an error.
  auto other_suite = run(api_e2e_claim_key_packages(*api(), b1.token, {uuid(alice)}, 1));
  ASSERT_TRUE(other_suite.ok());
  EXPECT_TRUE(other_suite->items.empty());
}

}  // namespace
}  // namespace zelto::e2e
