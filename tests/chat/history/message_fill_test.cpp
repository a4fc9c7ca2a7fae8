// Messages of encrypted chats reach the page filled from alice's real encrypted history, their
// attachments noted as encrypted; deletions for her remove the decrypted copies of their files.

#include <gtest/gtest.h>

#include <fstream>

#include "core/chat/deletion/store_apply_deletions.hpp"
#include "core/store/account_paths.hpp"
#include "tests/chat/history/encrypted_history_fixture.hpp"

namespace zelto::chat::testing {
namespace {

// Messages are built twice here: listed() gives the server's bare record, and put() stores the
// content under the same id in alice's history. The tests then check that completing a record or
// emitting an event joins the two, and that store_apply_deletions removes the decrypted files
// belonging to the rows it hides or clears.
const std::string filled_chat = chat_id(1);
const core::Uuid picture = uuid("f11e0000-0000-4000-8000-000000000001");

core::Content with_picture() {
  core::Content content;
  content.files = {
      core::StoredFile{picture, std::vector<std::uint8_t>(32, 1), 10, {1}, "p.png", "image/png"}};
  return content;
}

class MessageFill : public EncryptedHistoryTest {
 public:
  // The name is the attachment's id with the extension of its file name, "p.png".
  fs::path decrypted_copy() const {
    return core::e2e_files_dir(accounts_root(), uuid(alice_id)) / (picture.to_string() + ".png");
  }
  void put_decrypted_copy() const {
    fs::create_directories(decrypted_copy().parent_path());
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // deletion runs.
    std::ofstream(decrypted_copy()) << "picture";
  }
};

TEST_F(MessageFill, an_encrypted_message_is_filled_and_its_attachments_noted) {
  const core::Message server = listed(1, filled_chat, bob_id);
  EXPECT_EQ(chat_complete_local_content(*client, server), server) << "no account is open yet";

  sign_in();
  put(1, filled_chat, bob_id, "look", 1'000, with_picture());
  // Storing the row does not note the attachment. Filling the message does, as the check after the
  // call shows.
  EXPECT_FALSE(client->e2e_attachments().contains(picture));

  const core::Message m = chat_complete_local_content(*client, server);

  // The record came in as encrypted and takes its real kind from the stored content, which has a
  // file.
  EXPECT_EQ(m.kind, core::MessageKind::file);
  EXPECT_EQ(m.body, "look");
  ASSERT_EQ(m.attachments.size(), 1u);
  EXPECT_TRUE(m.attachments[0].encrypted);
  EXPECT_TRUE(client->e2e_attachments().contains(picture));

  // No row is stored for number 2, so the message has to come back unchanged.
  core::Message unknown = listed(2, filled_chat, bob_id);
  unknown.attachments = {core::Attachment{}};
  unknown.attachments[0].id = uuid("f11e0000-0000-4000-8000-000000000002");
  EXPECT_EQ(chat_complete_local_content(*client, unknown), unknown);
  EXPECT_FALSE(client->e2e_attachments().contains(unknown.attachments[0].id))
      << "not filled from the history, so not known to be encrypted";
}

TEST_F(MessageFill, events_to_the_page_carry_the_filled_message) {
  sign_in();
  put(1, filled_chat, bob_id, "look", 1'000);
  // Drops the events of signing in, so that the one emitted below is the only one left.
  sink->take();

  chat_emit_client_event(*client,
                         events::Messages{uuid(filled_chat), {listed(1, filled_chat, bob_id)}});

  const auto events = sink->take();
  ASSERT_EQ(events.size(), 1u);
  const auto& messages = std::get<events::Messages>(events[0]).messages;
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].body, "look");
}

TEST_F(MessageFill, hiding_a_stored_message_removes_its_decrypted_copy) {
  sign_in();
  put(1, filled_chat, bob_id, "look", 1'000, with_picture());
  put_decrypted_copy();
  // A neighbour in the same directory under another id, to show that the removal goes by
  // attachment and does not empty the directory.
  const fs::path other = decrypted_copy().parent_path() / "f11e0000-0000-4000-8000-000000000009";
  std::ofstream(other) << "other";

  run(store_apply_deletions(*client, {}, uuid(filled_chat),
                            core::HiddenMessages{{uuid(stored_id(1))}}));

  EXPECT_FALSE(fs::exists(decrypted_copy()));
  EXPECT_TRUE(fs::exists(other));
  // Completing the message after the deletion must not bring the text "look" back.
  const core::Message m = chat_complete_local_content(*client, listed(1, filled_chat, bob_id));
  EXPECT_FALSE(m.body) << "the hidden row shows as deleted";
}

TEST_F(MessageFill, clearing_a_chat_removes_the_copies_of_every_cleared_message) {
  sign_in();
  put(1, filled_chat, bob_id, "look", 1'000, with_picture());
  put_decrypted_copy();

  // The bound is inclusive: the row was stored with number 1 and is cleared by 1.
  run(store_apply_deletions(*client, {}, uuid(filled_chat), core::ClearedUpTo{1}));

  EXPECT_FALSE(fs::exists(decrypted_copy()));
}

}  // namespace
}  // namespace zelto::chat::testing
