// Opening the signed-in account's encryption state: once per account and device, the key
// service's configuration, a state of another key replaced, and the failures before anything
// is opened.

#include <sys/stat.h>

#include <fstream>

#include "chat-e2e/client/device_signer.hpp"
#include "core/e2e/device_registration.hpp"
#include "core/e2e/engine_errors.hpp"
#include "core/session/session_end.hpp"
#include "tests/engine/engine_fixture.hpp"
#include "tests/support/log_capture.hpp"

namespace zelto::e2e {
namespace {

using namespace testing_support;
using core::testing_support::LogCapture;

// Drives the opening of a device's encryption state against a fake key service and checks what
// each open leaves on disk, in the engine's flags and in the service's record of requests. A
// successful open is the base for the rest: the state it yields answers the inspecting helpers,
// takes a registration, and is dropped again by a sign-out so that a later open starts over.
// Faults are queued or routes replaced before the call that should meet them, since the next
// matching request uses them up. The last tests cover opens that are refused, by missing
// preconditions or by folders that cannot be made.
class EngineOpenTest : public EngineTest {
 protected:
  std::size_t config_reads() const { return server.requests_to("GET", "/v1/e2e/config").size(); }

  // Also false when no state is open, so a test that expects false has to assert the open first.
  bool classic(TestDevice& device) {
    return inspect(device, [](EngineState* state) { return state && state->client.classic; });
  }
  // Not the same as the engine's config_read: an identity from an earlier registration settles the
  // suite even when the configuration could not be read.
  bool suite_settled(TestDevice& device) {
    return inspect(device, [](EngineState* state) { return state && state->suite_settled; });
  }

  // The assertion inside ends only this helper; a caller carries on after a failed sign-out with
  // the failure recorded.
  void sign_out(TestDevice& device) {
    auto out = run(core::session_sign_out(*device.session, false));
    ASSERT_TRUE(out.ok()) << core::err_code(out.error());
  }

  // The account key comes from the caller, so a refused registration can be tried again with the
  // same one.
  core::CoreResult<void> register_device(TestDevice& device, const chat_e2e::AccountKey& key) {
    return with_state(device, [&](EngineState& state) {
      return e2e_register_device(*device.engine, state, device.token, key);
    });
  }

  // The configuration route answers this body instead of the model's.
  void answer_config(std::string body) {
    // The body is captured by value because the handler runs long after this function returned.
    // Routes are written without the leading slash, while recorded requests are looked up with it.
    server.route("GET", "v1/e2e/config", [body](const fake::CapturedRequest&) {
      return fake::FakeResponse::json(200, body);
    });
  }
};

TEST_F(EngineOpenTest, a_second_open_reuses_the_state_without_reading_anything_again) {
  TestDevice& a1 = add_device(alice, device_a1);
  auto first = open(a1);
  ASSERT_TRUE(first.ok()) << core::err_code(first.error());
  EXPECT_EQ(first.value(), a1.engine);
  auto second = open(a1);
  ASSERT_TRUE(second.ok());
  // One read after two opens: the second was answered from the state already open.
  EXPECT_EQ(config_reads(), 1u);

  EXPECT_TRUE(fs::exists(a1.state_db()));
  struct stat info {};
  ASSERT_EQ(::stat(a1.account_dir().c_str(), &info), 0);
  // The mask drops the file type bits that st_mode also carries, leaving the permissions: the
  // account's folder is open to its owner only.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_TRUE(fs::exists(a1.account_root() / "engine.lock"));
  const bool account_noted =
      a1.engine->open_account.with([](const std::optional<OpenAccountKey>& account) {
        return account && account->user == uuid(alice);
      });
  EXPECT_TRUE(account_noted);
  // The state is dereferenced unchecked, which holds only because both opens were asserted above.
  EXPECT_EQ(inspect(a1, [](EngineState* state) { return state->device_id; }), uuid(device_a1));
}

TEST_F(EngineOpenTest, the_configuration_sets_the_suite_and_the_flags) {
  struct Case {
    const char* what;
    std::optional<std::string> body;  // none: the model's answer fails with 503
    bool config_read;
    bool classic;
    bool encrypt_all;
  };
  // In these rows only suite 1 counts as classic, and only mode "all" sets encrypt_all. The last
  // row pairs suite 1 with a mode that is not known and still expects classic to be false: a bad
  // mode discards the whole answer, not just its own field.
  const Case cases[] = {
      {"classic, every chat", R"({"mode":"all","suite":1,"max_group_devices":9})", true, true,
       true},
      {"suite 16, direct chats", R"({"mode":"dms","suite":16,"max_group_devices":9})", true, false,
       false},
      {"another suite is not classic",
       R"({"mode":"off","suite":7,"max_group_devices":9,"required":true})", true, false, false},
      {"no answer", std::nullopt, false, false, false},
      {"an unknown mode is no answer", R"({"mode":"most","suite":1,"max_group_devices":9})", false,
       false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestDevice& device = add_device(alice, device_a1);
    if (c.body) {
      answer_config(*c.body);
    } else {
      server.route("GET", "v1/e2e/config", [](const fake::CapturedRequest&) {
        return fake::FakeResponse::problem(503, "e2e.down");
      });
    }
    // The open succeeds in every row, so a configuration that cannot be had is no reason to fail
    // it.
    ASSERT_TRUE(open(device).ok());
    EXPECT_EQ(device.engine->config_read.load(), c.config_read);
    EXPECT_EQ(device.engine->encrypt_all.load(), c.encrypt_all);
    EXPECT_EQ(classic(device), c.classic);
    // The two agree here because no identity is registered in this test, which leaves the
    // configuration as the one source of the suite.
    EXPECT_EQ(suite_settled(device), c.config_read);
  }
}

TEST_F(EngineOpenTest, a_later_read_of_the_configuration_clears_encrypt_all) {
  TestDevice& a1 = add_device(alice, device_a1);
  keys.set_config({"all", 16, 9, false});
  ASSERT_TRUE(open(a1).ok());
  EXPECT_TRUE(a1.engine->encrypt_all);
  // Without the sign-out the next open would reuse the state and never see the changed mode.
  sign_out(a1);
  keys.set_config({"dms", 16, 9, false});
  sign_in_device(a1);
  ASSERT_TRUE(open(a1).ok());
  // One read for each sign-in's open. The second has to write encrypt_all as false, not merely
  // leave it unset, since the first had made it true.
  EXPECT_EQ(config_reads(), 2u);
  EXPECT_FALSE(a1.engine->encrypt_all);
  EXPECT_TRUE(a1.engine->config_read);
}

TEST_F(EngineOpenTest, an_unreadable_configuration_keeps_the_suite_of_the_identity) {
  LogCapture& log = LogCapture::every_level();
  TestDevice& a1 = add_device(alice, device_a1);
  keys.set_config({"dms", 1, 9, false});
  ASSERT_TRUE(open(a1).ok());
  // Registration gives the device an identity of suite 1, which outlives the sign-out below and is
  // what the second open falls back on.
  ASSERT_TRUE(register_device(a1, new_account_key()).ok());
  EXPECT_EQ(keys.device(alice, device_a1)->suite, 1);
  sign_out(a1);

  // The service now offers suite 16, so the fallback is told apart from a read that got through:
  // that one would make classic false.
  keys.set_config({"dms", 16, 9, false});
  keys.fail_next("GET", "v1/e2e/config", {fake::KeyServiceFault::offline});
  sign_in_device(a1);
  // Empties the capture, so the lines examined below come from the second open alone.
  log.take();
  ASSERT_TRUE(open(a1).ok());
  const std::string lines = log.take();
  EXPECT_NE(lines.find("could not read the encryption configuration"), std::string::npos);
  EXPECT_NE(lines.find("error=network.offline"), std::string::npos) << lines;
  // Suite 16 would have put this device's new groups in a suite its identity is not of.
  EXPECT_TRUE(classic(a1));
  EXPECT_TRUE(suite_settled(a1));
}

TEST_F(EngineOpenTest, without_an_identity_registration_reads_the_configuration_again_first) {
  TestDevice& a1 = add_device(alice, device_a1);
  keys.set_config({"dms", 1, 9, false});
  // The faults are used up in order: the open meets the 503 and goes on unsettled, the first
  // registration meets the 429, and the second registration gets the real answer with suite 1.
  keys.fail_next("GET", "v1/e2e/config", {fake::KeyServiceFault::status, 503, "e2e.down"});
  keys.fail_next("GET", "v1/e2e/config", {fake::KeyServiceFault::status, 429, "rate_limited"});
  ASSERT_TRUE(open(a1).ok());
  EXPECT_FALSE(suite_settled(a1));

  const chat_e2e::AccountKey key = new_account_key();
  auto refused = register_device(a1, key);
  ASSERT_FALSE(refused.ok());
  // The code is that of the failed configuration read, handed on as the registration's own error.
  EXPECT_EQ(core::err_code(refused.error()), "rate_limited");
  // The refusal came before an identity was made or a device posted, so no identity exists in a
  // suite that nobody had confirmed, and the retry starts from nothing.
  EXPECT_FALSE(inspect(
      a1, [](EngineState* state) { return chat_e2e::client_own_identity(state->client).ok(); }));
  EXPECT_TRUE(server.requests_to("POST", "/v1/e2e/devices").empty());

  ASSERT_TRUE(register_device(a1, key).ok());
  EXPECT_EQ(keys.device(alice, device_a1)->suite, 1);
  EXPECT_TRUE(a1.engine->config_read);
}

TEST_F(EngineOpenTest, a_state_of_another_key_is_replaced_by_an_empty_one) {
  LogCapture& log = LogCapture::every_level();
  TestDevice& a1 = add_device(alice, device_a1);
  fs::create_directories(a1.account_dir());
  // Bytes that are no database under any key. The temporary stream closes at the end of the
  // statement, so the file is complete before the open looks at it.
  std::ofstream(a1.state_db()) << std::string(4096, 'x');
  std::ofstream(a1.account_dir() / "e2e.db-journal") << "stale";
  log.take();
  ASSERT_TRUE(open(a1).ok());
  const std::string lines = log.take();
  EXPECT_NE(lines.find("the encryption state did not open with this key; starting empty"),
            std::string::npos);
  // The journal belongs to the replaced database and has to go with it, not stay beside the empty
  // one.
  EXPECT_FALSE(fs::exists(a1.account_dir() / "e2e.db-journal"));
  EXPECT_FALSE(inspect(
      a1, [](EngineState* state) { return chat_e2e::client_own_identity(state->client).ok(); }));
  // No identity: nothing to replay, and no line saying so.
  EXPECT_EQ(lines.find("journaled work"), std::string::npos);
}

TEST_F(EngineOpenTest, nothing_opens_without_an_engine_a_session_or_a_device) {
  auto none = run(e2e_engine_open(nullptr));
  EXPECT_EQ(core::err_code(none.error()), code_unavailable);

  TestDevice& signed_out = add_device(alice, device_a1, false);
  auto unavailable = open(signed_out);
  EXPECT_EQ(core::err_code(unavailable.error()), code_unavailable);

  TestDevice& b1 = add_device(bob, device_b1);
  // The session is signed in here, so the missing device file alone decides the code.
  fs::remove(b1.folder / "device.json");
  auto no_device = open(b1);
  EXPECT_EQ(core::err_code(no_device.error()), code_no_device);
  // Holds for all three attempts: each was refused before the key service was asked for anything.
  EXPECT_TRUE(server.requests_to("GET", "/v1/e2e/config").empty());
}

TEST_F(EngineOpenTest, a_folder_that_cannot_be_made_is_a_storage_failure) {
  LogCapture& log = LogCapture::every_level();
  TestDevice& a1 = add_device(alice, device_a1);
  // Only the root is made, so the lock file has its place and the failure comes from the account's
  // folder, whose path the next line takes with a plain file.
  fs::create_directories(a1.account_root());
  std::ofstream(a1.account_dir()) << "a file where the folder goes";
  auto opened = open(a1);
  EXPECT_TRUE(opened.error().is<core::CoreError::Storage>());
  EXPECT_FALSE(inspect(a1, [](EngineState* state) { return state != nullptr; }));

  // The root itself a file: the lock warns and holds this process's lock only.
  TestDevice& b1 = add_device(bob, device_b1);
  // The root may hold files by now, and a file can take its path only once the folder is gone.
  fs::remove_all(b1.account_root());
  std::ofstream(b1.account_root()) << "a file where the root goes";
  log.take();
  auto failed = open(b1);
  EXPECT_TRUE(failed.error().is<core::CoreError::Storage>());
  EXPECT_NE(log.take().find("could not take the engine's file lock"), std::string::npos);
}

}  // namespace
}  // namespace zelto::e2e
