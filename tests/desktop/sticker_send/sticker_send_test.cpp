// Sending a sticker through the dispatcher, against the fake server: into a plain chat through the
// outbox, from the person's packs or read from the server; into an encrypted chat never one
// outside them, and without a single request.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "core/chat/client/my_stickers.hpp"
#include "desktop/commands/command_task.hpp"
#include "tests/core/session/session_fixture.hpp"
#include "tests/fake_server/chat_model.hpp"
#include "tests/fake_server/message_routes.hpp"
#include "tests/fake_server/sticker_file_routes.hpp"
#include "tests/support/signed_in_client.hpp"

namespace zelto::desktop {
namespace {

using core::session_testing::alice_id;
using nlohmann::json;

const std::string plain_id = "7ea00000-0000-4000-8000-000000000001";
const std::string secret_id = "7ea00000-0000-4000-8000-000000000002";
const std::string pack_id = "9ac00000-0000-4000-8000-000000000001";
const std::string own_sticker = "5717c000-0000-4000-8000-000000000001";
const std::string other_sticker = "5717c000-0000-4000-8000-000000000002";
const std::string reply_id = "3e000000-0000-4000-8000-000000000001";
const std::string first_id = "0b000000-0000-4000-8000-000000000001";
const std::string second_id = "0b000000-0000-4000-8000-000000000002";

// Fills the same values as `sticker_json`, so a sticker held in the core and one read from the
// server differ only in their id. The ids must parse, since the results are dereferenced
// unchecked.
core::Sticker sticker(const std::string& id) {
  core::Sticker s;
  s.id = *core::Uuid::parse(id);
  s.pack_id = *core::Uuid::parse(pack_id);
  s.emoji = "🙂";
  s.format = core::StickerFormat::webm;
  s.content_type = "video/webm";
  s.width = 512;
  s.height = 512;
  s.size_bytes = 2048;
  s.sha256 = std::string(64, 'a');
  return s;
}

// The server's wire form of a sticker, with the hash as 64 characters like in `sticker`.
std::string sticker_json(const std::string& id) {
  return R"({"id":")" + id + R"(","pack_id":")" + pack_id +
         R"(","emoji":"🙂","format":"webm","content_type":"video/webm","width":512,"height":512,)"
         R"("size_bytes":2048,"sha256":")" +
         std::string(64, 'a') + R"("})";
}

class StickerSend : public testing_support::SignedInClientTest {
 protected:
  StickerSend() : SignedInClientTest("zelto-sticker-send") {}

  void SetUp() override {
    fake::install_message_routes(server_, messages_);
    fake::install_sticker_file_routes(server_, stickers_);
    // A pack that is not shared comes as null.
    stickers_.add_info(other_sticker,
                       R"({"sticker":)" + sticker_json(other_sticker) + R"(,"pack":null})");
    // Two chats that differ only in title and encryption, with alice as owner and sole member, so
    // a different outcome between them comes from the encryption.
    for (const auto& [id, encrypted] : {std::pair{plain_id, false}, std::pair{secret_id, true}}) {
      fake::ChatConversation chat;
      chat.id = id;
      chat.title = encrypted ? "Secret" : "Team";
      chat.created_by = alice_id;
      chat.encrypted = encrypted;
      chat.members = {{alice_id, "owner", 0, true}};
      chats_.add_conversation(std::move(chat));
    }
    start_client();
    // A fatal assertion inside `start_client` returns only from that function. Without this check
    // the set-up would go on to use a shell that may not be there.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(shell_->call("chat_refresh").ok);
    // Writes the person's packs straight into the core's state, with no load from the server.
    // `own_sticker` is thereby known locally, while `other_sticker` exists only on the fake
    // server; the tests rest on this difference.
    client_->chat().with([](chat::ChatState& s) {
      core::StickerPack pack;
      pack.id = *core::Uuid::parse(pack_id);
      pack.stickers = {sticker(own_sticker)};
      // The first list is the picker's order by pack id, the second the packs themselves.
      s.account_lists.stickers = chat::MyStickers{{pack.id}, {pack}};
    });
  }

  json send_args(const std::string& chat, const std::string& client_msg_id,
                 const std::string& sticker_id, json options = json::object()) {
    return {{"conversationId", chat},
            {"clientMsgId", client_msg_id},
            {"stickerId", sticker_id},
            {"options", std::move(options)}};
  }

  // Gives the items of the last pending event for this chat. Null means that no such event ever
  // came, an empty array that the outbox had entries and is now clear; the tests tell these two
  // apart.
  json last_pending(const std::string& chat) {
    json items;
    for (const auto& event : shell_->events_named("qz://chat")) {
      if (event.payload["kind"] == "pending" && event.payload["conversation_id"] == chat) {
        // No early exit: each later event overwrites the earlier one, so the newest list wins.
        items = event.payload["items"];
      }
    }
    return items;
  }

  // Built from the base fixture's `chats_`, so a conversation added there in `SetUp` is one that
  // messages can be posted to.
  fake::MessageRoutes messages_{chats_};
  fake::StickerFileRoutes stickers_;
};

TEST_F(StickerSend, PostsTheStickerThroughTheOutbox) {
  const json options = {{"reply_to_id", reply_id}, {"reply_quote", "quoted"}, {"silent", true}};
  auto sent =
      shell_->call("chat_send_sticker", send_args(plain_id, first_id, own_sticker, options));
  ASSERT_TRUE(sent.ok) << sent.value;
  // The command answers null even when the message was posted; its progress shows only in the
  // pending events.
  EXPECT_EQ(sent.value, nullptr);
  const auto posts = server_.requests_to("POST", "/v1/conversations/" + plain_id + "/messages");
  ASSERT_EQ(posts.size(), 1u);
  // The reply target stays, its quote does not; a sticker carries no link preview.
  EXPECT_EQ(posts[0].body,
            R"({"client_msg_id":")" + first_id + R"(","kind":"text","reply_to_id":")" + reply_id +
                R"(","silent":true,"link_preview":false,"sticker_id":")" + own_sticker + R"("})");
  // The sticker is in the person's packs, so sending it needs no lookup.
  EXPECT_TRUE(server_.requests_to("GET", "/v1/stickers/" + own_sticker).empty());
  // An empty list and not null: the entry was announced and then left the outbox once the server
  // took the message.
  EXPECT_EQ(last_pending(plain_id), json::array());
}

TEST_F(StickerSend, ReadsAStickerOutsideThePacksFromTheServer) {
  auto sent = shell_->call("chat_send_sticker", send_args(plain_id, first_id, other_sticker));
  ASSERT_TRUE(sent.ok) << sent.value;
  // The sticker is in no pack held here, so one lookup comes first and the post follows with the
  // same id.
  EXPECT_EQ(server_.requests_to("GET", "/v1/stickers/" + other_sticker).size(), 1u);
  const auto posts = server_.requests_to("POST", "/v1/conversations/" + plain_id + "/messages");
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(json::parse(posts[0].body)["sticker_id"], other_sticker);
}

TEST_F(StickerSend, ARefusedPostShowsInTheEntryOnly) {
  // The refusal meets the post, which runs from the outbox after the command has accepted the
  // message. The call therefore still succeeds, and the code appears in the entry's state.
  messages_.fail_next(fake::FakeResponse::problem(403, "conversation.forbidden"));
  auto sent = shell_->call("chat_send_sticker", send_args(plain_id, first_id, own_sticker));
  ASSERT_TRUE(sent.ok) << sent.value;
  EXPECT_EQ(sent.value, nullptr);
  const json pending = last_pending(plain_id);
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0]["state"],
            json::parse(R"({"kind":"failed","code":"conversation.forbidden"})"));
  // A failed entry stays in the list and keeps its sticker, so the page can still show what was
  // not sent.
  EXPECT_EQ(pending[0]["sticker"]["id"], own_sticker);
}

TEST_F(StickerSend, RefusalsQueueNothing) {
  // With the message routes unreachable the first message stays in the outbox as waiting. That
  // keeps `first_id` in use, which the case of the repeated client message id needs.
  messages_.set_unreachable(true);
  ASSERT_TRUE(shell_->call("chat_send_sticker", send_args(plain_id, first_id, own_sticker)).ok);
  ASSERT_EQ(last_pending(plain_id)[0]["state"], json::parse(R"({"kind":"waiting"})"));
  const json later = {{"send_at", "2030-01-01T00:00:00Z"}};
  // Apart from the repeated-id case, each uses the fresh `second_id`, so a clash of ids cannot be
  // the cause of its refusal. The encrypted case sends a sticker from the person's own pack, so
  // only the schedule can be at fault there. The unknown id is neither in the pack nor on the fake
  // server.
  const struct {
    const char* name;
    json args;
    std::string code;
  } cases[] = {
      {"scheduled", send_args(plain_id, second_id, own_sticker, later), "sticker.not_schedulable"},
      {"scheduled, encrypted", send_args(secret_id, second_id, own_sticker, later),
       "sticker.not_schedulable"},
      {"client message id still queued", send_args(plain_id, first_id, own_sticker),
       "client.wrong_state"},
      {"unknown sticker", send_args(plain_id, second_id, "5717c000-0000-4000-8000-000000000009"),
       "sticker.not_found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto answer = shell_->call("chat_send_sticker", c.args);
    EXPECT_FALSE(answer.ok);
    // Compares the whole object, so `request_id` has to be present and null.
    EXPECT_EQ(answer.value, (json{{"code", c.code}, {"request_id", nullptr}}));
  }
  // The only entry is still the first message: none of the refused calls added to the list or
  // replaced it.
  const json pending = last_pending(plain_id);
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0]["client_msg_id"], first_id);
  // Null, not an empty array: the encrypted chat never had a pending event at all.
  EXPECT_EQ(last_pending(secret_id), nullptr);
}

TEST_F(StickerSend, AStickerOutsideThePacksGetsNoRequestIntoAnEncryptedChat) {
  // Counts requests of every kind, not only posts. A lookup would already name the sticker to the
  // server in its path, so for an encrypted chat even that must not happen, although the same
  // sticker is looked up for a plain chat.
  const std::size_t before = server_.requests().size();
  auto answer = shell_->call("chat_send_sticker", send_args(secret_id, first_id, other_sticker));
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.value["code"], "sticker.add_pack_first");
  EXPECT_EQ(server_.requests().size(), before);
  EXPECT_EQ(last_pending(secret_id), nullptr);
}

}  // namespace
}  // namespace zelto::desktop
