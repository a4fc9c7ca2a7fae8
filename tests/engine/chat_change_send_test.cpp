// A chat's change of a message of an encrypted chat, sent through the engine's port: a deletion
// is applied to the loaded timelines, an edit or a reaction shows its message again, and a change
// a receiver would refuse goes nowhere and leaves the page as it was.

#include <algorithm>

#include "tests/engine/engine_client_fixture.hpp"

namespace zelto::e2e {
namespace {

using namespace testing_support;
using chat::testing::events_of;

// Changes go out through a1's port, and their effects are read in the timeline loaded in a1's
// client, the events its sink gathered, the history of both devices and the requests at the
// server. SetUp brings a1 and b1 into one encrypted chat, and loaded_text then gives a test a
// message that both sides have read. The sink keeps events until they are taken or cleared, so
// each test clears it before the change it wants to observe.
const std::string talk_chat = "c0000000-0000-4000-8000-0000000000e3";

class ChatChangeSendTest : public EngineClientTest {
 protected:
  void SetUp() override {
    EngineClientTest::SetUp();
    a1_ = &device(alice, device_a1);
    b1_ = &device(bob, device_b1);
    add_chat(talk_chat, {alice, bob});
    auto started = start_chat(*a1_, talk_chat, {bob, alice});
    ASSERT_TRUE(started.ok()) << core::err_code(started.error());
    // Bob's computer reads its inbox to join the group that a1 started; the tests go on to send
    // from it.
    ASSERT_TRUE(read_inbox(*b1_).ok());
  }

  // A text sent into the chat, read by the other side, and loaded in A1's open timeline.
  core::Uuid loaded_text(TestDevice& from, const std::string& text, std::int64_t seq) {
    auto sent = send(from, talk_chat, text_body(text));
    EXPECT_TRUE(sent.ok()) << core::err_code(sent.error());
    EXPECT_TRUE(read_inbox(*a1_).ok());
    EXPECT_TRUE(read_inbox(*b1_).ok());
    // The loaded copy is made by hand and carries no text, so words found later come from the
    // device's history and not from here. The caller picks seq, which is the key in the timeline:
    // two messages of one test need different values, as emplace keeps an entry that is already
    // there.
    core::Message loaded;
    loaded.id = *sent;
    loaded.conversation_id = uuid(talk_chat);
    loaded.seq = seq;
    loaded.sender_id = uuid(from.user);
    loaded.kind = core::MessageKind::encrypted;
    client_of(*a1_).client->chat().with([&](chat::ChatState& state) {
      state.timelines.hold(uuid(talk_chat)).messages.emplace(seq, loaded);
    });
    return *sent;
  }

  core::CoreResult<void> change(const core::Uuid& target, chat::E2eChange what) {
    DeviceClient& held = client_of(*a1_);
    return run(held.port->send_change(*held.client, uuid(talk_chat), target, std::move(what)));
  }

  // The result is a copy, so it can be examined after the call on the client's state has ended. It
  // is empty both when the chat has no timeline and when the timeline lacks the message.
  std::optional<core::Message> loaded_copy(const core::Uuid& id) {
    return client_of(*a1_).client->chat().with([&](chat::ChatState& state) {
      const chat::Timeline* timeline = state.timelines.find(uuid(talk_chat));
      std::optional<core::Message> found;
      if (!timeline) return found;
      for (const auto& [seq, message] : timeline->messages) {
        if (message.id == id) found = message;
      }
      return found;
    });
  }

  // The ids of the messages the page was shown, in order.
  std::vector<core::Uuid> shown() {
    std::vector<core::Uuid> ids;
    // Taking the events empties the sink, so a second call returns what was shown since the first.
    for (const auto& event : events_of<chat::events::Messages>(client_of(*a1_).sink->take())) {
      for (const core::Message& message : event.messages) ids.push_back(message.id);
    }
    return ids;
  }

  // This counts every post to the chat so far, set-up included, so it is useful as a before and
  // after comparison.
  std::size_t posts() { return server.requests_to("POST", "/" + messages_path(talk_chat)).size(); }

  TestDevice* a1_ = nullptr;
  TestDevice* b1_ = nullptr;
};

TEST_F(ChatChangeSendTest, an_edit_or_a_reaction_shows_its_message_again_from_the_history) {
  const core::Uuid mine = loaded_text(*a1_, "first words", 2);
  const core::Uuid bobs = loaded_text(*b1_, "bob's words", 3);
  client_of(*a1_).sink->clear();

  ASSERT_TRUE(change(mine, chat::E2eEdit{"better words"}).ok());
  EXPECT_EQ(shown(), std::vector<core::Uuid>{mine});
  EXPECT_EQ(content(*a1_, mine)->text, "better words");

  // The target is bob's message: a reaction to another person's message is allowed, while an edit
  // or a deletion of it is refused.
  ASSERT_TRUE(change(bobs, chat::E2eReaction{"👍", true}).ok());
  EXPECT_EQ(shown(), std::vector<core::Uuid>{bobs});
  const auto reacted = content(*a1_, bobs);
  ASSERT_TRUE(reacted);
  ASSERT_EQ(reacted->reactions.size(), 1u);
  EXPECT_EQ(reacted->reactions[0].emoji, "👍");

  // Bob's computer gets both changes.
  ASSERT_TRUE(read_inbox(*b1_).ok());
  EXPECT_EQ(content(*b1_, mine)->text, "better words");
  EXPECT_EQ(content(*b1_, bobs)->reactions.size(), 1u);
}

TEST_F(ChatChangeSendTest, a_deletion_is_applied_to_the_loaded_timeline) {
  const core::Uuid mine = loaded_text(*a1_, "soon gone", 2);
  ASSERT_FALSE(loaded_copy(mine)->deleted_at);
  client_of(*a1_).sink->clear();

  ASSERT_TRUE(change(mine, chat::E2eDelete{}).ok());
  const auto copy = loaded_copy(mine);
  ASSERT_TRUE(copy);
  EXPECT_TRUE(copy->deleted_at) << "the loaded copy is marked deleted";
  EXPECT_EQ(shown(), std::vector<core::Uuid>{mine}) << "once, as the deleted copy";
  // Besides the change that reaches bob's computer, the server is asked once to delete the message
  // itself.
  EXPECT_EQ(server.requests_to("DELETE", "/v1/messages/" + mine.to_string()).size(), 1u);
  ASSERT_TRUE(read_inbox(*b1_).ok());
  EXPECT_FALSE(content(*b1_, mine)) << "deleted on Bob's computer too";
}

TEST_F(ChatChangeSendTest, a_change_a_receiver_would_refuse_leaves_the_client_and_the_page_alone) {
  const core::Uuid bobs = loaded_text(*b1_, "bob's own", 2);
  // A random id is well formed but belongs to no message, so the refusal comes from the message
  // not being held.
  core::Uuid::Bytes seed{};
  random->fill(seed);
  const core::Uuid unknown = core::Uuid::v4_from_random(seed);
  struct Case {
    const char* name;
    core::Uuid target;
    chat::E2eChange change;
  };
  const Case cases[] = {
      {"an edit of another person's message", bobs, chat::E2eEdit{"not mine to change"}},
      {"a deletion of another person's message", bobs, chat::E2eDelete{}},
      {"a reaction to a message this computer does not hold", unknown,
       chat::E2eReaction{"👍", true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    client_of(*a1_).sink->clear();
    // The count is taken anew for each row because earlier posts stay in the server's record.
    const std::size_t posted = posts();
    auto refused = change(c.target, c.change);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(core::err_code(refused.error()), "e2e.not_allowed");
    EXPECT_EQ(posts(), posted);
    EXPECT_TRUE(client_of(*a1_).sink->events().empty());
    // An empty journal means that no refused change is left behind on the device.
    EXPECT_EQ(journaled_messages(*a1_), 0u);
  }
  EXPECT_FALSE(loaded_copy(bobs)->deleted_at);
  EXPECT_EQ(content(*a1_, bobs)->text, "bob's own");
}

}  // namespace
}  // namespace zelto::e2e
