// A message of files in an encrypted chat as the chat client sends it through the engine's
// port: the pending entry, the background send, its failure left waiting and the retry, the
// options an encrypted file message cannot have, and the file download of a noted encrypted
// attachment.

#include <gtest/gtest.h>

#include <fstream>
#include <variant>

#include "core/chat/client/outbox.hpp"
#include "core/chat/files/file_download.hpp"
#include "core/chat/files/queue_send.hpp"
#include "core/chat/outbox/outbox_send.hpp"
#include "core/e2e/file_send.hpp"
#include "tests/engine/engine_client_fixture.hpp"
#include "tests/fake_server/file_routes.hpp"
#include "tests/fake_server/upload_routes.hpp"

namespace zelto::e2e {
namespace {

using namespace testing_support;
using chat::testing::eventually;

// Sends files from Alice's chat client into encrypted chats and follows each message from the
// outbox entry to the upload and the post that the fake server takes. A send through the port
// returns before the background work is done, so the tests poll the entry's state until it is
// waiting or gone, and only then count uploads and posts. Queued faults decide whether the post
// succeeds, which leads to the waiting state and the retry. The last test goes the other way and
// downloads an attachment on Bob's device as a decrypted copy.
const std::string sends_chat = "c0000000-0000-4000-8000-0000000000e8";

// Starts each test with the shared chat already encrypted and Bob's inbox read, so the counts in a
// test concern its file messages and not the chat's start.
class EncryptedFileMessagesTest : public EngineClientTest {
 protected:
  void SetUp() override {
    EngineClientTest::SetUp();
    fake::install_upload_routes(server, uploads);
    // The file routes are handed the same uploads object that the upload routes fill, so both work
    // on one set of stored files.
    fake::install_file_routes(server, files, &uploads);
    a1_ = &device(alice, device_a1);
    b1_ = &device(bob, device_b1);
    add_chat(sends_chat, {alice, bob});
    ASSERT_TRUE(start_chat(*a1_, sends_chat, {bob, alice}).ok());
    ASSERT_TRUE(read_inbox(*b1_).ok());
  }

  // The content is the letter p repeated, not a real image; only the name, type and size claim
  // one. The declared size must match what is written, as both come from the same argument.
  core::CheckedFile picture(const std::string& name, std::size_t size) {
    const fs::path path = a1_->folder / name;
    std::ofstream(path, std::ios::binary) << std::string(size, 'p');
    core::CheckedFile file;
    file.name = name;
    file.content_type = "image/png";
    file.size = size;
    file.source = path;
    return file;
  }

  // An ok result means the message was accepted into the outbox, not that it was sent; a later
  // failure shows in the entry's state instead.
  core::CoreResult<void> send(const core::Uuid& id, std::vector<core::CheckedFile> picked,
                              chat::SendOptions options = {}) {
    DeviceClient& a = client_of(*a1_);
    return run(a.port->send_files(*a.client, uuid(sends_chat), id, "caption", std::move(options),
                                  std::move(picked)));
  }

  // The entry's state: "none" once it left the outbox.
  std::string entry_state(const core::Uuid& id) {
    // The answer is built as a string inside the callback, so no pointer to the entry is used
    // after the access to the chat state ends.
    return client_of(*a1_).client->chat().with([&](chat::ChatState& state) -> std::string {
      const chat::OutboxEntry* entry = state.outbox.find(id);
      if (entry == nullptr) return "none";
      if (std::holds_alternative<chat::OutboxUploading>(entry->state)) return "uploading";
      if (std::holds_alternative<chat::OutboxWaiting>(entry->state)) return "waiting";
      if (const auto* failed = std::get_if<chat::OutboxFailed>(&entry->state)) {
        // The code is part of the text, so a wait for "waiting" that ends in a failure can print
        // the cause.
        return "failed " + failed->code;
      }
      return "other";
    });
  }

  fake::UploadRoutes uploads;
  fake::FileRoutes files;
  TestDevice* a1_ = nullptr;
  TestDevice* b1_ = nullptr;
};

TEST_F(EncryptedFileMessagesTest, an_album_shows_pending_then_leaves_the_outbox_once_sent) {
  const core::Uuid id = fresh_id();
  ASSERT_TRUE(send(id, {picture("a.png", 10), picture("b.png", 20), picture("c.png", 30)}).ok());
  // A copy, because the background send removes the entry from the outbox and the checks below
  // must not depend on when.
  const chat::OutboxEntry shown = client_of(*a1_).client->chat().with(
      [&](chat::ChatState& state) { return *state.outbox.find(id); });
  EXPECT_TRUE(shown.no_preview);
  ASSERT_TRUE(shown.attachment);
  // The single attachment field carries the first picked file, while the list holds the whole
  // album.
  EXPECT_EQ(shown.attachment->filename, "a.png");
  EXPECT_EQ(shown.attachments.size(), 3u);

  ASSERT_TRUE(eventually([&] { return entry_state(id) == "none"; }));
  EXPECT_EQ(uploads.uploads().size(), 3u);
  // Three uploads but one post: the album travels as a single message.
  EXPECT_EQ(taken(sends_chat, id), 1u);
}

TEST_F(EncryptedFileMessagesTest, a_direct_chats_first_file_starts_its_encryption) {
  const std::string fresh_chat = "c0000000-0000-4000-8000-0000000000e9";
  add_chat(fresh_chat, {alice, bob});
  // The chat is listed on the device as a direct chat but not started, unlike the one from SetUp,
  // so the send itself has to start its encryption.
  list_chat(*a1_, fresh_chat, core::ConversationKind::dm, bob);
  const std::string secret = "plain words of the file nobody else may read";
  const fs::path path = a1_->folder / "notes.txt";
  std::ofstream(path, std::ios::binary) << secret;
  core::CheckedFile notes;
  notes.name = "notes.txt";
  notes.content_type = "text/plain";
  notes.size = secret.size();
  notes.source = path;

  const core::Uuid id = fresh_id();
  chat::FilesMessage message{uuid(fresh_chat), id, "", {}, {}};
  message.files.push_back(std::move(notes));
  DeviceClient& a = client_of(*a1_);
  // Goes in through the chat client's queue, not the port's send_files, so the choice of the
  // encrypted path is tested as well.
  auto sent = run(chat::files_queue_send(*a.client, std::move(message)));
  ASSERT_TRUE(sent.ok()) << core::err_code(sent.error());
  ASSERT_TRUE(eventually([&] { return entry_state(id) == "none"; }));

  EXPECT_EQ(server.requests_to("POST", "/v1/conversations/" + fresh_chat + "/e2e/start").size(),
            1u);
  EXPECT_EQ(taken(fresh_chat, id), 1u) << "posted once, as an MLS payload";
  // The plain messages route stays unused; a file sent there would have gone around the
  // encryption.
  EXPECT_TRUE(server.requests_to("POST", "/v1/conversations/" + fresh_chat + "/messages").empty());
  ASSERT_EQ(uploads.uploads().size(), 1u);
  EXPECT_EQ(uploads.uploads()[0].bytes.find(secret), std::string::npos) << "uploaded encrypted";
}

TEST_F(EncryptedFileMessagesTest, a_send_that_fails_offline_waits_and_a_retry_posts_it_once) {
  const core::Uuid id = fresh_id();
  // The fault is set on the message post alone, so the upload before it succeeds and the entry is
  // left waiting with nothing posted.
  keys.fail_next("POST", messages_path(sends_chat), {fake::KeyServiceFault::offline});
  ASSERT_TRUE(send(id, {picture("w.png", 100)}).ok());
  ASSERT_TRUE(eventually([&] { return entry_state(id) == "waiting"; }));
  EXPECT_EQ(taken(sends_chat, id), 0u);

  // The page's retry reaches the engine's.
  DeviceClient& a = client_of(*a1_);
  run(chat::chat_retry(*a.client, id));
  ASSERT_TRUE(eventually([&] { return entry_state(id) == "none"; }));
  EXPECT_EQ(taken(sends_chat, id), 1u);
  // Still one upload after two attempts: the retry posts the message with the file already
  // uploaded and does not send its bytes again.
  EXPECT_EQ(uploads.uploads().size(), 1u) << "the journaled copy went with its upload";

  // Sent: a retry now finds nothing to send.
  run(a.port->retry_files(*a.client, id));
  EXPECT_EQ(entry_state(id), "none");
  EXPECT_EQ(taken(sends_chat, id), 1u);
}

TEST_F(EncryptedFileMessagesTest, a_send_time_a_thread_or_a_repeated_id_is_refused) {
  chat::SendOptions scheduled;
  scheduled.send_at = "2030-01-01T00:00:00Z";
  chat::SendOptions threaded;
  threaded.thread_root_id = fresh_id();
  // Each option is tried alone with a new id, so one refusal cannot be mistaken for the other or
  // for a repeated id.
  for (const auto& options : {scheduled, threaded}) {
    const core::Uuid id = fresh_id();
    auto refused = send(id, {picture("t.png", 5)}, options);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(core::err_code(refused.error()), "e2e.not_allowed");
    // Refused before an entry was made, so nothing is left in the outbox to retry.
    EXPECT_EQ(entry_state(id), "none");
  }

  const core::Uuid id = fresh_id();
  // Keeps the first message in the outbox. Had it been posted at once, its entry could be gone
  // before the second send, and the repeated id would meet nothing.
  keys.fail_next("POST", messages_path(sends_chat), {fake::KeyServiceFault::offline});
  ASSERT_TRUE(send(id, {picture("r.png", 5)}).ok());
  // A file of its own: writing r.png again would empty it under the first send's reading.
  auto twice = send(id, {picture("r-again.png", 5)});
  ASSERT_FALSE(twice.ok());
  EXPECT_EQ(core::err_code(twice.error()), "client.wrong_state");
  // Refusing the duplicate leaves the first entry alone: it still goes through its own attempt and
  // ends up waiting.
  ASSERT_TRUE(eventually([&] { return entry_state(id) == "waiting"; })) << entry_state(id);
}

TEST_F(EncryptedFileMessagesTest, a_shown_encrypted_attachment_downloads_as_its_decrypted_copy) {
  EncryptedFilesMessage message;
  message.conversation_id = uuid(sends_chat);
  message.client_msg_id = fresh_id();
  const core::CheckedFile file = picture("shown.png", 4096);
  message.files.push_back(OutgoingFile{file.source, "shown.png", "image/png"});
  // Calls the engine's send directly, without the outbox, because its result is needed below to
  // tie the attachment to the message.
  auto sent =
      run(e2e_file_send(a1_->engine, a1_->token, core::upload_limits_default(), message, nullptr));
  ASSERT_TRUE(sent.ok()) << core::err_code(sent.error());
  // Bob's engine has to take the message in first, as the download depends on what it learned from
  // it.
  ASSERT_TRUE(read_inbox(*b1_).ok());

  // As Bob's timeline notes the attachment when it fills the message from the history.
  DeviceClient& b = client_of(*b1_);
  core::Attachment noted;
  // The server's id of the upload, the only one in this test, stands for the attachment.
  noted.id = *core::Uuid::parse(uploads.uploads().back().id);
  // This note is what leads the download to the encrypted message; the id alone says nothing of
  // encryption.
  b.client->e2e_attachments().add(*sent, std::vector<core::Attachment>{noted});
  const core::Uuid attachment = noted.id;

  auto memory = std::make_shared<chat::FileMemory>();
  auto copy = run(chat::files_download(*b.client, memory, attachment));
  ASSERT_TRUE(copy.ok()) << core::err_code(copy.error());
  std::ifstream in(*copy, std::ios::binary);
  // Compared with the bytes that Alice's picture was filled with, so a copy still encrypted or cut
  // short fails.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), std::string(4096, 'p'));
  EXPECT_TRUE(server.requests_to("GET", "/v1/attachments/" + attachment.to_string()).empty())
      << "no plain record is asked for";
  // The event may arrive after the download has returned, so it is waited for and not read at
  // once.
  EXPECT_TRUE(b.sink->wait_for(chat::events::Cached{{attachment}, true}, std::chrono::seconds(5)));
}

}  // namespace
}  // namespace zelto::e2e
