// Two people, three computers, one encrypted chat, sent through the engine's own road: every kind
// of message and change, from either side, lands once in every computer's local history; a post
// whose answer was lost goes out again when the engine opens and lands once; a post made for an
// epoch the group has left is made again for the new one.

#include "chat-e2e/client/group_membership.hpp"
#include "core/e2e/commit_post.hpp"
#include "tests/engine/conversation_fixture.hpp"

namespace zelto::e2e {
namespace {

using namespace testing_support;

const std::string talk_chat = "c0000000-0000-4000-8000-0000000000f1";

class EncryptedConversationTest : public ConversationTest {
 protected:
  void SetUp() override {
    ConversationTest::SetUp();
    a1_ = &registered(alice, device_a1);
    a2_ = &registered(alice, device_a2);
    b1_ = &registered(bob, device_b1);
    add_chat(talk_chat, {alice, bob});
    auto started = start_chat(*a1_, talk_chat, {bob, alice});
    ASSERT_TRUE(started.ok()) << core::err_code(started.error());
    for (TestDevice* device : {b1_, a2_}) {
      auto joined = read_inbox(*device);
      ASSERT_TRUE(joined.ok()) << core::err_code(joined.error());
      ASSERT_EQ(joined->joined_chats, std::vector<core::Uuid>{uuid(talk_chat)});
    }
  }

  std::vector<TestDevice*> everyone() { return {a1_, a2_, b1_}; }

  // Every device reads its inbox until nothing new comes.
  void read_all() {
    for (TestDevice* device : everyone()) {
      auto read = read_inbox(*device);
      ASSERT_TRUE(read.ok()) << core::err_code(read.error());
    }
  }

  TestDevice* a1_ = nullptr;
  TestDevice* a2_ = nullptr;
  TestDevice* b1_ = nullptr;
};

chat_e2e::FileRef file_ref(std::uint8_t tag, std::string name) {
  chat_e2e::FileRef file;
  file.upload.fill(tag);
  file.upload[6] = 0x40;
  file.upload[8] = 0x80;
  file.key.fill(static_cast<std::uint8_t>(tag + 1));
  file.sha256.fill(static_cast<std::uint8_t>(tag + 2));
  file.size = 1000 + tag;
  file.name = std::move(name);
  file.mime = "image/jpeg";
  file.width = 640;
  file.height = 480;
  return file;
}

TEST_F(EncryptedConversationTest, every_kind_of_message_lands_once_in_every_history) {
  const chat_e2e::Id16 bob_id = uuid(bob).bytes();
  auto hello = send(*a1_, talk_chat, text_body("hello @bob", {{bob_id, 6, 4}}));
  ASSERT_TRUE(hello.ok()) << core::err_code(hello.error());
  read_all();
  auto reply = send(*b1_, talk_chat, text_body("hello back", {}, *hello));
  ASSERT_TRUE(reply.ok()) << core::err_code(reply.error());
  ASSERT_TRUE(change(*b1_, talk_chat, *hello, EncryptedReaction{"👍", true}).ok());
  read_all();

  ASSERT_TRUE(change(*a1_, talk_chat, *hello, EncryptedEdit{"hello @bob, edited"}).ok());
  chat_e2e::FileRef photo = file_ref(0x11, "photo.jpg");
  photo.thumb = std::make_shared<chat_e2e::FileRef>(file_ref(0x12, "thumb.jpg"));
  auto files = send(*a1_, talk_chat,
                    chat_e2e::FilesBody{{photo}, std::string("a photo"), std::nullopt, false});
  ASSERT_TRUE(files.ok()) << core::err_code(files.error());
  auto poll = send(*a1_, talk_chat, chat_e2e::PollBody{"lunch?", {"soup", "salad"}, false});
  ASSERT_TRUE(poll.ok()) << core::err_code(poll.error());
  read_all();

  ASSERT_TRUE(change(*b1_, talk_chat, *poll, EncryptedVote{{1, 1}}).ok());
  ASSERT_TRUE(change(*b1_, talk_chat, *reply, EncryptedDelete{}).ok());
  read_all();
  // What was acknowledged is not offered again, and a second read changes nothing.
  for (TestDevice* device : everyone()) {
    auto again = read_inbox(*device);
    ASSERT_TRUE(again.ok());
    EXPECT_TRUE(again->changed_messages.empty());
    EXPECT_TRUE(keys.inbox(device->user, device->device).empty());
    EXPECT_EQ(journaled_messages(*device), 0u);
  }

  for (const core::Uuid& id : {*hello, *reply, *files, *poll}) EXPECT_EQ(taken(talk_chat, id), 1u);
  const std::optional<core::Content> sent_hello = content(*a1_, *hello);
  ASSERT_TRUE(sent_hello);
  EXPECT_EQ(sent_hello->text, "hello @bob, edited");
  EXPECT_TRUE(sent_hello->edited_at);
  EXPECT_EQ(sent_hello->mentions, std::vector<core::Uuid>{uuid(bob)});
  EXPECT_EQ(sent_hello->reactions, (std::vector<core::ReactionEntry>{{"👍", {uuid(bob)}}}));
  const std::optional<core::Content> sent_files = content(*a1_, *files);
  ASSERT_TRUE(sent_files);
  ASSERT_EQ(sent_files->files.size(), 1u);
  EXPECT_EQ(sent_files->text, "a photo");
  EXPECT_TRUE(sent_files->files[0].thumb);
  const std::optional<core::Content> sent_poll = content(*a1_, *poll);
  ASSERT_TRUE(sent_poll && sent_poll->poll);
  EXPECT_EQ(sent_poll->poll->votes, (std::vector<core::PollVote>{{uuid(bob), {1}}}));

  // Every history holds the same: the sender's copy as the readers' ones.
  for (TestDevice* device : everyone()) {
    for (const core::Uuid& id : {*hello, *files, *poll}) {
      const auto row = stored(*device, id);
      ASSERT_TRUE(row) << device->device;
      EXPECT_EQ(row->conversation_id, uuid(talk_chat));
      EXPECT_EQ(row->sender, identity(alice, device_a1));
      EXPECT_EQ(content(*device, id), content(*a1_, id)) << device->device;
    }
    const auto gone = stored(*device, *reply);
    ASSERT_TRUE(gone) << device->device;
    EXPECT_TRUE(gone->deleted);
    EXPECT_EQ(gone->sender, identity(bob, device_b1));
  }
  // The deletion reached the service's copy too.
  EXPECT_EQ(server.requests_to("DELETE", "/v1/messages/" + reply->to_string()).size(), 1u);
}

TEST_F(EncryptedConversationTest, a_post_whose_answer_was_lost_goes_out_again_and_lands_once) {
  keys.fail_next("POST", messages_path(talk_chat),
                 fake::KeyServiceScript{fake::KeyServiceFault::lost});
  const core::Uuid id = fresh_id();
  auto lost = send(*a1_, talk_chat, text_body("sent before the crash"), id);
  ASSERT_FALSE(lost.ok());
  EXPECT_EQ(core::err_code(lost.error()), "network.offline");
  EXPECT_EQ(journaled_messages(*a1_), 1u);
  EXPECT_FALSE(stored(*a1_, id));

  // The engine opens again on the same files: its replay posts the journaled message.
  ASSERT_TRUE(restart(*a1_).ok());
  EXPECT_EQ(journaled_messages(*a1_), 0u);
  EXPECT_EQ(taken(talk_chat, id), 1u);
  ASSERT_TRUE(stored(*a1_, id));
  read_all();
  read_all();
  for (TestDevice* device : everyone()) {
    const auto text = content(*device, id);
    ASSERT_TRUE(text) << device->device;
    EXPECT_EQ(text->text, "sent before the crash");
  }
}

TEST_F(EncryptedConversationTest, a_post_for_a_left_epoch_is_made_again_for_the_new_one) {
  // B1 moves the group on (it takes A2 out) before A1 has read that commit.
  auto removed = with_state(
      *b1_, [&](EngineState& state) -> boost::asio::awaitable<core::CoreResult<Accepted>> {
        const crypto::Bytes group =
            *chat_e2e::client_group_of_chat(state.client, talk_chat).value();
        const auto a2_identity = chat_e2e::identity_from_ids(alice, device_a2).value();
        auto row = chat_e2e::client_remove_devices(state.client, group, {a2_identity}).value();
        auto post =
            api_e2e_post_commit(*b1_->engine, state, b1_->token, std::move(row), uuid(talk_chat));
        co_return co_await std::move(post);
      });
  ASSERT_TRUE(removed.ok()) << core::err_code(removed.error());
  ASSERT_EQ(server_epoch(talk_chat), 2);
  ASSERT_EQ(epoch_of(*a1_, talk_chat), 1u);

  auto sent = send(*a1_, talk_chat, text_body("after the move"));
  ASSERT_TRUE(sent.ok()) << core::err_code(sent.error());
  EXPECT_EQ(epoch_of(*a1_, talk_chat), 2u);
  EXPECT_EQ(journaled_messages(*a1_), 0u);
  EXPECT_EQ(server.requests_to("POST", "/" + messages_path(talk_chat)).size(), 2u);
  ASSERT_TRUE(read_inbox(*b1_).ok());
  const auto read = content(*b1_, *sent);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->text, "after the move");

  // A conflict answered twice in one send is the send's failure, and the message waits
  // journaled; a later send of the same id, without a body, posts it.
  const fake::KeyServiceScript conflict{fake::KeyServiceFault::status, 409, "e2e.epoch_conflict"};
  keys.fail_next("POST", messages_path(talk_chat), conflict);
  keys.fail_next("POST", messages_path(talk_chat), conflict);
  const core::Uuid waiting = fresh_id();
  auto refused = send(*a1_, talk_chat, text_body("twice refused"), waiting);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(core::err_code(refused.error()), "e2e.epoch_conflict");
  EXPECT_EQ(journaled_messages(*a1_), 1u);
  auto resumed = send(*a1_, talk_chat, std::nullopt, waiting);
  ASSERT_TRUE(resumed.ok()) << core::err_code(resumed.error());
  EXPECT_EQ(*resumed, waiting);
  EXPECT_EQ(journaled_messages(*a1_), 0u);
  ASSERT_TRUE(read_inbox(*b1_).ok());
  EXPECT_EQ(content(*b1_, waiting)->text, "twice refused");
}

}  // namespace
}  // namespace zelto::e2e
