// The people whose devices are in an encrypted chat's group on this device: by user id, in byte
// order and once each; nothing (and no engine opened for it) before the engine was opened, and
// nothing for a chat without a group here.

#include "core/e2e/chat_people.hpp"
#include "tests/engine/encrypted_chat_fixture.hpp"

namespace zelto::e2e {
namespace {

using namespace testing_support;

const std::string team_chat = "c0000000-0000-4000-8000-0000000000e7";
const std::string plain_chat = "c0000000-0000-4000-8000-0000000000e8";

class ChatPeopleTest : public EncryptedChatTest {
 protected:
  std::optional<std::vector<core::Uuid>> people(TestDevice& device, const std::string& chat) {
    return run(e2e_chat_people(*device.engine, uuid(chat)));
  }
};

TEST_F(ChatPeopleTest, a_group_s_devices_answer_each_person_once_in_byte_order) {
  TestDevice& b1 = registered(bob, device_b1);
  registered(alice, device_a1);
  registered(alice, device_a2);
  add_chat(team_chat, {bob, alice}, "group");
  ASSERT_TRUE(start_chat(b1, team_chat, {bob, alice}).ok());
  ASSERT_EQ(members_of(b1, team_chat).size(), 3u);

  EXPECT_EQ(people(b1, team_chat), (std::vector<core::Uuid>{uuid(alice), uuid(bob)}));
  EXPECT_EQ(people(b1, plain_chat), std::nullopt) << "no group here";
}

TEST_F(ChatPeopleTest, before_the_engine_is_opened_nothing_is_answered_or_opened) {
  TestDevice& b1 = add_device(bob, device_b1);
  const std::size_t configs = server.requests_to("GET", "/v1/e2e/config").size();
  EXPECT_EQ(people(b1, team_chat), std::nullopt);
  EXPECT_EQ(server.requests_to("GET", "/v1/e2e/config").size(), configs);
  EXPECT_FALSE(inspect(b1, [](EngineState* state) { return state != nullptr; }));
}

}  // namespace
}  // namespace zelto::e2e
