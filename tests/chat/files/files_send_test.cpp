// Messages with files from the queue to the post, against the fake server's upload and message
// routes: the album's attachments in order and its files kept in the cache, posting in outbox
// order, discarding, resuming after a retry, a file the server finds too large, and encrypted
// chats.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>

#include <chrono>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/chat/files/file_transfers.hpp"
#include "core/chat/files/queue_send.hpp"
#include "core/chat/files/send_ready.hpp"
#include "core/chat/outbox/outbox_discard.hpp"
#include "core/chat/outbox/outbox_send.hpp"
#include "core/store/account_paths.hpp"
#include "tests/chat/sending/send_fixture.hpp"
#include "tests/fake_server/upload_routes.hpp"

namespace zelto::chat::send_testing {
namespace {

using namespace std::chrono_literals;

core::CheckedFile bytes_file(std::string name, std::string bytes) {
  core::CheckedFile file;
  file.name = std::move(name);
  file.content_type = "image/png";
  file.size = bytes.size();
  file.source = std::make_shared<const std::vector<std::uint8_t>>(bytes.begin(), bytes.end());
  return file;
}

class FilesSendTest : public SendTest {
 protected:
  void SetUp() override {
    SendTest::SetUp();
    fake::install_upload_routes(server, uploads);
  }

  core::CoreResult<void> queue(int chat, int n, std::vector<core::CheckedFile> files,
                               std::string caption = {}) {
    return run(files_queue_send(
        *client,
        FilesMessage{
            uuid(chat_id(chat)), uuid(msg_id(n)), std::move(caption), {}, std::move(files)}));
  }

  // Moves the manual clock on by a second at a time until `done` holds.
  bool advance_until(const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + 10s;
    while (!done()) {
      if (std::chrono::steady_clock::now() > limit) return false;
      if (clock->sleepers() > 0) clock->advance(1s);
      std::this_thread::sleep_for(1ms);
    }
    return true;
  }

  std::vector<std::string> posted_attachment_ids(int chat) {
    std::vector<std::string> ids;
    for (const auto& post : posts(chat)) {
      const auto body = nlohmann::json::parse(post.body);
      if (body.contains("attachment_ids")) {
        for (const auto& id : body["attachment_ids"]) ids.push_back(id.get<std::string>());
      } else if (body.contains("attachment_id")) {
        ids.push_back(body["attachment_id"].get<std::string>());
      }
    }
    return ids;
  }
  std::vector<std::string> posted_client_ids(int chat) {
    std::vector<std::string> ids;
    for (const auto& post : posts(chat)) {
      ids.push_back(nlohmann::json::parse(post.body)["client_msg_id"].get<std::string>());
    }
    return ids;
  }
  template <class Event>
  std::vector<Event> events_of_kind() {
    std::vector<Event> found;
    for (const ClientEvent& event : sink->events()) {
      if (const auto* e = std::get_if<Event>(&event)) found.push_back(*e);
    }
    return found;
  }
  std::string cached_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::size_t upload_requests() {
    std::size_t n = 0;
    for (const auto& r : server.requests()) n += r.path.starts_with("/v1/uploads/");
    return n;
  }

  fake::UploadRoutes uploads;
};

TEST_F(FilesSendTest, AnAlbumShowsAtOnceAndIsPostedWithItsAttachmentsInFileOrder) {
  ASSERT_TRUE(queue(1, 1,
                    {bytes_file("a.png", std::string(30, 'a')), bytes_file("b.png", "bb"),
                     bytes_file("c.png", std::string(500'000, 'c'))},
                    "three")
                  .ok());
  ASSERT_TRUE(testing::eventually([&] { return posts(1).size() == 1; }));
  EXPECT_EQ(stored(1, 1).size(), 1u);
  ASSERT_TRUE(testing::eventually([&] { return !state_of(1).has_value(); }));

  const auto created = uploads.uploads();
  ASSERT_EQ(created.size(), 3u);
  EXPECT_EQ(posted_attachment_ids(1),
            (std::vector<std::string>{created[0].id, created[1].id, created[2].id}));
  EXPECT_EQ(created[2].bytes, std::string(500'000, 'c'));

  const auto lists = pending_of(sink->events(), 1);
  ASSERT_GE(lists.size(), 3u);
  ASSERT_EQ(lists.front().size(), 1u);
  const OutboxEntry& queued = lists.front()[0];
  EXPECT_EQ(queued.state, OutboxState{OutboxUploading{}});
  EXPECT_EQ(queued.body, "three");
  ASSERT_EQ(queued.attachments.size(), 3u);
  EXPECT_EQ(queued.attachments[2].filename, "c.png");
  EXPECT_EQ(queued.attachments[2].sent_bytes, 0u);
  // The last list before the message left: every file sent whole, the entry sending.
  const auto& sending = lists[lists.size() - 2];
  ASSERT_EQ(sending.size(), 1u);
  EXPECT_EQ(sending[0].state, OutboxState{OutboxSending{}});
  for (const auto& a : sending[0].attachments) EXPECT_EQ(a.sent_bytes, a.size_bytes);
  EXPECT_TRUE(lists.back().empty());

  // The sender's own files are kept, tagged with the chat, so they open without a download.
  const std::vector<Uuid> ids = {uuid(created[0].id), uuid(created[1].id), uuid(created[2].id)};
  EXPECT_EQ(events_of_kind<events::Cached>(), (std::vector<events::Cached>{{ids, true}}));
  const Uuid alice = uuid(alice_id);
  EXPECT_EQ(cached_text(core::cache_file_path(cache_root(), alice, ids[0])), std::string(30, 'a'));
  EXPECT_EQ(cached_text(core::cache_file_path(cache_root(), alice, ids[2])),
            std::string(500'000, 'c'));
  EXPECT_EQ(cached_text(core::cache_chat_tag_path(cache_root(), alice, ids[1])), chat_id(1));
}

TEST_F(FilesSendTest, AFileTheServerFindsTooLargeFailsAndTheLimitsAreReadAgain) {
  uploads.set_limits(R"({"max_file_bytes":1000})");
  uploads.script_next("POST", fake::FakeResponse::problem(413, "file.too_large"));
  ASSERT_TRUE(queue(1, 1, {bytes_file("big.png", "big")}).ok());
  ASSERT_TRUE(testing::eventually([&] { return !events_of_kind<events::Limits>().empty(); }));
  EXPECT_EQ(state_of(1), OutboxState{OutboxFailed{"file.too_large"}});
  EXPECT_EQ(client->upload_limits().get().max_file_bytes, 1000u);
  EXPECT_TRUE(posts(1).empty());
  EXPECT_TRUE(events_of_kind<events::Cached>().empty());
}

TEST_F(FilesSendTest, ALaterMessageThatFinishesFirstWaitsForTheEarlierOne) {
  uploads.script_next("POST", fake::FakeResponse::empty(503));
  ASSERT_TRUE(queue(1, 1, {bytes_file("first.png", "1111")}).ok());
  // The first message's creation failed once and waits a second on the manual clock.
  ASSERT_TRUE(testing::eventually([&] { return clock->sleepers() >= 2; }));
  ASSERT_TRUE(queue(1, 2, {bytes_file("second.png", "22")}).ok());
  ASSERT_TRUE(testing::eventually([&] {
    return state([](const ChatState& s) { return s.outbox.uploads_ready(uuid(msg_id(2))); });
  }));
  EXPECT_EQ(state_of(2), OutboxState{OutboxSending{}});
  EXPECT_TRUE(posts(1).empty());

  clock->advance(1s);
  // The fake server records a request once its handler has stored the message.
  ASSERT_TRUE(testing::eventually([&] { return posts(1).size() == 2; }));
  EXPECT_EQ(stored(1, 2).size(), 1u);
  EXPECT_EQ(posted_client_ids(1), (std::vector<std::string>{msg_id(1), msg_id(2)}));
}

TEST_F(FilesSendTest, DiscardingAMessageDuringItsUploadDeletesWhatItCreated) {
  uploads.script_next("PATCH", fake::FakeResponse::empty(503));
  ASSERT_TRUE(queue(1, 1, {bytes_file("x.png", "xyz")}).ok());
  ASSERT_TRUE(testing::eventually([&] { return clock->sleepers() >= 2; }));
  ASSERT_EQ(uploads.uploads().size(), 1u);

  run(chat_discard(*client, uuid(msg_id(1))));
  ASSERT_TRUE(testing::eventually([&] { return uploads.uploads()[0].deleted; }));
  EXPECT_FALSE(state_of(1).has_value());
  // The upload's retry and its typing signal no longer wait on the clock: nothing is left that
  // time could wake to post the message.
  ASSERT_TRUE(testing::eventually([&] { return clock->sleepers() == 0; }))
      << clock->sleepers() << " still asleep";
  clock->advance(5s);
  EXPECT_TRUE(posts(1).empty());
  EXPECT_TRUE(pending_of(sink->events(), 1).back().empty());
}

TEST_F(FilesSendTest, ARetryAfterTheUploadStoppedResumesAtTheServersOffset) {
  const std::string bytes(1000, 'r');
  uploads.cut_next_patch_after(400);
  uploads.script_next("HEAD", fake::FakeResponse::empty(503));
  uploads.script_next("HEAD", fake::FakeResponse::empty(503));
  ASSERT_TRUE(queue(1, 1, {bytes_file("r.png", bytes)}).ok());
  ASSERT_TRUE(advance_until([&] { return state_of(1) == OutboxState{OutboxWaiting{}}; }));
  ASSERT_EQ(uploads.uploads()[0].bytes.size(), 400u);
  const std::uint64_t sent_before_retry = uploads.patched_bytes();

  run(chat_retry(*client, uuid(msg_id(1))));
  ASSERT_TRUE(advance_until([&] { return posts(1).size() == 1; }));
  EXPECT_EQ(stored(1, 1).size(), 1u);
  EXPECT_EQ(uploads.patched_bytes() - sent_before_retry, 600u);
  EXPECT_EQ(uploads.uploads()[0].bytes, bytes);
  EXPECT_EQ(posted_attachment_ids(1), (std::vector<std::string>{uploads.uploads()[0].id}));
}

TEST_F(FilesSendTest, APassFindingTheFirstReadyMessageAlreadyPostingEndsAtOnce) {
  // A retry is posting the message whose files are all on the server when another upload of the
  // chat ends and starts a pass: that post settles the entry itself.
  const Uuid id = uuid(msg_id(1));
  state([&](ChatState& s) {
    OutboxEntry entry;
    entry.client_msg_id = id;
    entry.conversation_id = uuid(chat_id(1));
    entry.attachment = OutboxAttachment{};
    s.outbox.add(entry);
    MessageUploads uploads;
    uploads.ready = true;
    s.outbox.set_uploads(id, std::move(uploads));
    ASSERT_TRUE(s.outbox.take_for_sending(id));
  });
  auto pass = boost::asio::co_spawn(runtime.executor(), files_send_ready(*client, uuid(chat_id(1))),
                                    boost::asio::use_future);
  // Only a guard: the pass touches nothing that waits. A pass that spins is let go by settling
  // the post, so the test ends either way.
  const bool ended = pass.wait_for(10s) == std::future_status::ready;
  EXPECT_TRUE(ended) << "the pass kept choosing the message its retry posts";
  if (!ended) state([&](ChatState& s) { s.outbox.settle(id); });
  pass.get();
  EXPECT_TRUE(posts(1).empty());
}

TEST_F(FilesSendTest, AnEncryptedChatGetsNothingUploaded) {
  auto sent = queue(3, 1, {bytes_file("s.png", "secret")});
  ASSERT_FALSE(sent.ok());
  EXPECT_EQ(core::err_code(sent.error()), "e2e.unavailable");
  EXPECT_EQ(upload_requests(), 0u);
  EXPECT_FALSE(state_of(1).has_value());
}

TEST_F(FilesSendTest, AClientMessageIdStillQueuedIsRefused) {
  uploads.script_next("POST", fake::FakeResponse::empty(503));
  ASSERT_TRUE(queue(1, 1, {bytes_file("a.png", "a")}).ok());
  auto again = queue(1, 1, {bytes_file("b.png", "b")});
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(core::err_code(again.error()), "client.wrong_state");
  const auto entries = outbox();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].attachment->filename, "a.png");
}

}  // namespace
}  // namespace zelto::chat::send_testing
