// This account's computers in encryption, as the person's own authorised calls: the list passed
// on whole in the server's order with its eight keys, an entry lacking one refused, a removal
// left to the server to decide, and the failures of the session, the server and the network.

#include "core/e2e/my_devices.hpp"
#include "core/json/json_writer.hpp"
#include "tests/engine/engine_fixture.hpp"

namespace zelto::e2e {
namespace {

using namespace testing_support;

// Checks the list and removal calls of one account's computers against a scripted key service. A
// test shapes the service's state, its next answer or a whole route, runs the call to its end
// through list or remove, and then reads the result, the service's own record and the session. The
// asking computer is added before each test body, so a test can use a1_ at once, while the failure
// test adds a new device per case because one of its cases ends the session.
class OwnDevicesTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    a1_ = &add_device(alice, device_a1);
  }

  // Alice's account at the service: this computer, and an old one signed out.
  void list_two_computers() {
    keys.change([](fake::KeyServiceState& state) {
      auto& devices = state.account(alice).devices;
      // Entry 0 is given an id and a name here and nothing else. Its platform, version, times and
      // signed_in come from the entry's defaults, which the list test spells out in its expected
      // text.
      devices.resize(2);
      devices[0].device_id = device_a1;
      devices[0].name = "Desk";
      devices[1].device_id = device_a2;
      devices[1].name = "";
      devices[1].platform = "windows";
      devices[1].app_version = "0.4.1";
      devices[1].created_at = "2024-02-03T04:05:06Z";
      devices[1].last_used_at = "2024-06-07T08:09:10Z";
      devices[1].signed_in = false;
      return 0;
    });
  }

  core::CoreResult<MyDevices> list(TestDevice& device) {
    return run(e2e_my_devices(*device.session));
  }
  core::CoreResult<void> remove(TestDevice& device, const std::string& id) {
    return run(e2e_remove_device(*device.session, uuid(id)));
  }
  // Asks for the token as a real call would, so a session that was ended shows up as no value.
  bool signed_in(TestDevice& device) {
    return run(core::session_token(*device.session)).has_value();
  }

  TestDevice* a1_ = nullptr;
};

TEST_F(OwnDevicesTest, the_list_is_passed_on_whole_in_the_server_s_order) {
  // Before any computer is set at the service the list is empty, and that is a success that writes
  // "[]", not an error.
  auto empty = list(*a1_);
  ASSERT_TRUE(empty.ok()) << core::err_code(empty.error());
  EXPECT_EQ(core::json::to_json(empty->items), "[]");

  list_two_computers();
  auto listed = list(*a1_);
  ASSERT_TRUE(listed.ok()) << core::err_code(listed.error());
  // Comparing the whole text pins the order of the entries and of the keys in each. The empty name
  // has to pass as "", and current is true for the asking computer alone.
  EXPECT_EQ(core::json::to_json(listed->items),
            R"([{"device_id":")" + device_a1 +
                R"(","name":"Desk","platform":"linux","app_version":"0.5.0",)"
                R"("created_at":"2025-01-01T00:00:00Z","last_used_at":"2025-01-01T00:00:00Z",)"
                R"("signed_in":true,"current":true},)"
                R"({"device_id":")" +
                device_a2 +
                R"(","name":"","platform":"windows","app_version":"0.4.1",)"
                R"("created_at":"2024-02-03T04:05:06Z","last_used_at":"2024-06-07T08:09:10Z",)"
                R"("signed_in":false,"current":false}])");
}

TEST_F(OwnDevicesTest, an_entry_without_one_of_its_keys_refuses_the_whole_list) {
  // The entry carries seven of the eight keys; signed_in is the one left out.
  server.route("GET", "v1/e2e/devices", [](const fake::CapturedRequest&) {
    return fake::FakeResponse::json(
        200, R"({"items":[{"device_id":"dddddddd-0000-4000-8000-0000000000a1","name":"Desk",)"
             R"("platform":"linux","app_version":"0.5.0","created_at":"2025-01-01T00:00:00Z",)"
             R"("last_used_at":"2025-01-01T00:00:00Z","current":true}]})");
  });
  auto listed = list(*a1_);
  ASSERT_FALSE(listed.ok());
  // The server answered 200, so this code is made on the client's side when it reads the body.
  EXPECT_EQ(core::err_code(listed.error()), "client.protocol");
}

TEST_F(OwnDevicesTest, a_removal_is_left_to_the_server_even_for_the_asking_computer) {
  list_two_computers();
  ASSERT_TRUE(remove(*a1_, device_a2).ok());
  auto listed = list(*a1_);
  ASSERT_TRUE(listed.ok());
  ASSERT_EQ(listed->items.size(), 1u);
  EXPECT_EQ(listed->items[0].device_id, uuid(device_a1));

  // device_b1 is not among Alice's computers, and the server's own refusal code has to come
  // through unchanged.
  auto unknown = remove(*a1_, device_b1);
  ASSERT_FALSE(unknown.ok());
  EXPECT_EQ(core::err_code(unknown.error()), "e2e.device_not_found");

  EXPECT_TRUE(remove(*a1_, device_a1).ok()) << "not refused here";
  // Read from the service's record, which shows that the request for the asking computer really
  // reached it.
  EXPECT_TRUE(keys.device(alice, device_a1)->revoked);
}

TEST_F(OwnDevicesTest, failures_answer_their_codes_and_only_an_ending_401_ends_the_session) {
  list_two_computers();
  // One scripted failure and what must be left after it: the code handed to the caller, whether a
  // token can still be had, and whether last_contact was written.
  struct Case {
    const char* name;
    fake::KeyServiceScript script;
    std::string code;
    bool stays_signed_in;
    bool answer_noted;  // the time of the server's last answer is written
  };
  // The two 401 rows differ only in their code: auth.mfa_required keeps the session and
  // auth.session_revoked ends it, so the status alone must not decide.
  const Case cases[] = {
      {"refused",
       {fake::KeyServiceFault::status, 403, "e2e.forbidden"},
       "e2e.forbidden",
       true,
       true},
      {"offline", {fake::KeyServiceFault::offline}, "network.offline", true, false},
      {"another 401",
       {fake::KeyServiceFault::status, 401, "auth.mfa_required"},
       "auth.mfa_required",
       true,
       true},
      {"revoked",
       {fake::KeyServiceFault::status, 401, "auth.session_revoked"},
       "auth.session_revoked",
       false,
       false},
  };

  // The four cases run once as a list and once as a removal, eight calls in all.
  for (const bool removing : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (removing ? " removal" : " list"));
      // Needed anew each round: the revoked case closes the list round, and the removal round
      // after it must start signed in.
      TestDevice& device = add_device(alice, device_a1);
      const std::string path = removing ? "v1/e2e/devices/" + device_a2 : "v1/e2e/devices";
      keys.fail_next(removing ? "DELETE" : "GET", path, c.script);
      // Cleared just before the call, so a value other than zero afterwards was written by this
      // call.
      device.session->last_contact = 0;
      // Both calls are brought to one result type; the list's items are dropped and its error
      // kept. The lambda is called on the spot, and only when the round is a listing.
      const core::CoreResult<void> outcome =
          removing ? remove(device, device_a2) : [&]() -> core::CoreResult<void> {
        auto listed = list(device);
        if (!listed) return core::fail(listed.error());
        return {};
      }();
      ASSERT_FALSE(outcome.ok());
      EXPECT_EQ(core::err_code(outcome.error()), c.code);
      EXPECT_EQ(signed_in(device), c.stays_signed_in);
      EXPECT_EQ(device.session->last_contact != 0, c.answer_noted);
    }
  }

  TestDevice& signed_out = add_device(alice, device_a2, false);
  // The count is taken after the device is added, so its set-up cannot be mistaken for a request
  // of the calls below.
  const std::size_t asked = server.requests().size();
  for (const bool removing : {false, true}) {
    const core::CoreResult<void> outcome =
        removing ? remove(signed_out, device_a1) : [&]() -> core::CoreResult<void> {
      auto listed = list(signed_out);
      if (!listed) return core::fail(listed.error());
      return {};
    }();
    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(core::err_code(outcome.error()), "client.wrong_state");
  }
  EXPECT_EQ(server.requests().size(), asked) << "nothing is sent without a session";
  // device_a2 was the target of the four failed removals above, and none of them may have marked
  // it.
  EXPECT_FALSE(keys.device(alice, device_a2)->revoked);
}

}  // namespace
}  // namespace zelto::e2e
