// The encryption service's notices, which hand work to the engine, and an attachment's scan
// result, which patches every message and row that shows it and drops a withdrawn file.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/chat/realtime_apply/sync_fixture.hpp"

namespace zelto::chat::sync_testing {
namespace {

// The status defaults to scanning, so a frame that says ready or deleted has something to change.
// The id is the one attachment_frame() writes, which is how a frame finds the copies placed by
// hold_attachment().
core::Attachment attached(core::AttachmentStatus status = core::AttachmentStatus::scanning) {
  core::Attachment attachment;
  attachment.id = uuid(attachment_id);
  attachment.filename = "a.pdf";
  attachment.status = status;
  return attachment;
}

// Wire form of the same attachment. The status goes into the JSON between quotes the literal
// already holds, so callers pass the bare word, such as ready, not a quoted string.
std::string attachment_frame(std::string_view status) {
  return frame("attachment.updated", R"({"id":")" + attachment_id +
                                         R"(","kind":"file","filename":"a.pdf","size_bytes":10,)"
                                         R"("status":")" +
                                         std::string(status) +
                                         R"(","created_at":"2025-02-01T10:00:00Z"})");
}

class E2eAttachmentEventsTest : public SyncTest {
 public:
  // Chat 1 shows the attachment in two loaded messages (the first as its single attachment, the
  // second in its list) and in its row; chat 2 only in its row.
  void hold_attachment() {
    // Each call writes messages 3 and 4 and both rows afresh, so every copy is back at scanning.
    // The withdrawn-file test relies on this when it runs several statuses against one client.
    state([](ChatState& s) {
      auto& timeline = s.timelines.hold(uuid(chat_id(1)));
      timeline.has_more_before = true;
      // Messages are keyed by their seq, so the key here has to equal the seq given to
      // held_message().
      timeline.messages[3] = held_message(chat_id(1), 3);
      timeline.messages[3].attachment = attached();
      timeline.messages[4] = held_message(chat_id(1), 4);
      timeline.messages[4].attachments = {attached()};
      for (int n : {1, 2}) {
        auto row = row_of(chat_id(n));
        // The row keeps its own copy of message 4, apart from the one in the timeline. Patching
        // one does not change the other, so a status can differ between them.
        row.last_message = held_message(chat_id(n), 4);
        row.last_message->attachments = {attached()};
        s.list.conversations[row.id] = row;
      }
    });
  }
};

// The sync is skipped in one case only: the frame names a chat and a seq, and seq_seen answers
// true. With seq 7 and true the log stays empty; with false or no answer it holds one e2e_sync. A
// frame without a readable seq, or a welcome, syncs even though the port would answer true.
TEST_F(E2eAttachmentEventsTest, an_item_already_applied_starts_no_sync) {
  struct Case {
    std::string name;
    std::string frame;
    std::optional<bool> seen;  // none: no record of applied items
    bool syncs;
  };
  const std::string item = R"({"conversation_id":)" + quote(chat_id(1)) + R"(,"seq":7})";
  const Case cases[] = {
      {"applied already", frame("e2e.item", item), true, false},
      {"not applied yet", frame("e2e.item", item), false, true},
      {"no record of applied items", frame("e2e.item", item), std::nullopt, true},
      {"without a seq", frame("e2e.item", R"({"conversation_id":)" + quote(chat_id(1)) + "}"), true,
       true},
      {"unreadable data", frame("e2e.item", R"({"seq":"x"})"), true, true},
      {"welcome", frame("e2e.welcome", R"({"conversation_id":1})"), true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Answers `seen` for item 7 of chat 1.
    class SeenE2e : public RecordingE2e {
     public:
      SeenE2e(std::shared_ptr<HookLog> log, std::optional<bool> seen)
          : RecordingE2e(std::move(log)), seen_(seen) {}
      std::optional<bool> seq_seen(CoreClient&, const Uuid& id, std::int64_t seq) override {
        // These checks sit inside the port, so asking about the wrong chat or seq fails the case
        // even when the sync outcome happens to match.
        EXPECT_EQ(id, uuid(chat_id(1)));
        EXPECT_EQ(seq, 7);
        return seen_;
      }

     private:
      std::optional<bool> seen_;
    };
    ChatPorts ports = recording_ports();
    // The answer is fixed at construction, so each case installs a new port. The log is shared by
    // all cases, and take() at the end of each one empties it for the next.
    ports.e2e = std::make_shared<SeenE2e>(hooks, c.seen);
    ASSERT_TRUE(client->set_ports(std::move(ports)).ok());
    apply(c.frame);
    // The whole log is compared, so a second sync or any other recorded work fails the case too.
    // Both arms name the vector type because a conditional expression cannot deduce one from bare
    // braces.
    EXPECT_EQ(hooks->take(),
              c.syncs ? std::vector<std::string>{"e2e_sync"} : std::vector<std::string>{});
  }
}

// Neither notice needs usable data: the first carries null and the second a number as its
// device_id, yet both start their work. The log keeps the order in which the frames were applied.
TEST_F(E2eAttachmentEventsTest, engine_notices_start_their_engine_work) {
  ASSERT_TRUE(client->set_ports(recording_ports()).ok());
  apply(frame("e2e.keypackages.low", "null"));
  apply(frame("e2e.device.removed", R"({"device_id":1})"));
  EXPECT_EQ(hooks->take(),
            (std::vector<std::string>{"e2e_key_packages_task", "e2e_chats_put_in_order"}));
  // These notices concern the engine alone, so the page must receive nothing.
  EXPECT_TRUE(sink->take().empty());
}

// An announcement needs three things: a device id in the frame, a known id for this device, and a
// difference between them. For example, device_there against device_here is announced, while
// device_there against no identity is not, since the new device might be this one.
TEST_F(E2eAttachmentEventsTest, another_computer_is_announced_only_once_this_one_is_known) {
  struct Case {
    std::string name;
    std::string data;
    std::optional<std::string> this_device;
    bool announced;
  };
  const Case cases[] = {
      {"another device", R"({"device_id":)" + quote(device_there) + "}", device_here, true},
      {"this device", R"({"device_id":)" + quote(device_here) + "}", device_here, false},
      {"no identity yet", R"({"device_id":)" + quote(device_there) + "}", std::nullopt, false},
      {"no device named", "null", device_here, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Knows this device as `mine`, or has no identity yet.
    class DeviceE2e : public RecordingE2e {
     public:
      DeviceE2e(std::shared_ptr<HookLog> log, std::optional<std::string> mine)
          : RecordingE2e(std::move(log)), mine_(std::move(mine)) {}
      boost::asio::awaitable<std::optional<Uuid>> this_device(CoreClient&) override {
        // An empty answer means the engine has no identity yet, which differs from knowing an id
        // that does not match.
        if (!mine_) co_return std::nullopt;
        co_return uuid(*mine_);
      }

     private:
      std::optional<std::string> mine_;
    };
    ChatPorts ports = recording_ports();
    ports.e2e = std::make_shared<DeviceE2e>(hooks, c.this_device);
    ASSERT_TRUE(client->set_ports(std::move(ports)).ok());
    apply(frame("e2e.device.added", c.data));
    const auto events = sink->take();
    if (c.announced) {
      // ASSERT stops the test here if the list is empty or of another kind, so events[0] below is
      // read only when it exists.
      ASSERT_EQ(kinds_of(events), std::vector<std::string>{"computer_added"});
      EXPECT_EQ(std::get<events::ComputerAdded>(events[0]).device_id, uuid(device_there));
    } else {
      EXPECT_TRUE(events.empty());
    }
  }
}

TEST_F(E2eAttachmentEventsTest, a_ready_file_patches_messages_and_rows_and_leaves_the_cache) {
  ASSERT_TRUE(client->set_ports(recording_ports()).ok());
  hold_attachment();

  apply(attachment_frame("ready"));

  const auto events = sink->take();
  std::vector<std::string> kinds = kinds_of(events);
  // The order between the row events and the message event is not part of what is checked, so the
  // kinds are sorted first. Two conversation events stand for the rows of chats 1 and 2, one
  // messages event for the timeline.
  std::sort(kinds.begin(), kinds.end());
  EXPECT_EQ(kinds, (std::vector<std::string>{"conversation", "conversation", "messages"}));
  for (const auto& event : events) {
    if (const auto* messages = std::get_if<events::Messages>(&event)) {
      ASSERT_EQ(messages->messages.size(), 1u) << "the first message that shows it";
      EXPECT_EQ(messages->messages[0].seq, 3);
      // The event is a patch to what the page already shows, not a replacement. It also carries
      // the timeline's has_more_before, set to true in hold_attachment(), so the page does not
      // take the patched message for the start of the chat.
      EXPECT_FALSE(messages->reset);
      EXPECT_TRUE(messages->has_more_before);
    }
  }
  state([](const ChatState& s) {
    const auto& messages = s.timelines.find(uuid(chat_id(1)))->messages;
    // Message 3 holds the file as its single attachment and message 4 in its list; the patch stops
    // at message 3, the lower seq.
    EXPECT_EQ(messages.at(3).attachment->status, core::AttachmentStatus::ready);
    EXPECT_EQ(messages.at(4).attachments[0].status, core::AttachmentStatus::scanning)
        << "the rest of the timeline is not looked at";
    EXPECT_EQ(s.list.conversations.at(uuid(chat_id(2))).last_message->attachments[0].status,
              core::AttachmentStatus::ready)
        << "a row shows it even without a loaded timeline";
  });
  // A ready file asks nothing of the file port: no bytes are dropped and no download is stopped.
  EXPECT_TRUE(hooks->take().empty());
}

TEST_F(E2eAttachmentEventsTest, a_withdrawn_file_leaves_memory_downloads_and_the_cache) {
  for (const std::string status : {"infected", "rejected", "deleted"}) {
    SCOPED_TRACE(status);
    ASSERT_TRUE(client->set_ports(recording_ports()).ok());
    hold_attachment();
    fs::create_directories(alice_cache());
    // The stream is a temporary that closes at the end of the statement, so the bytes are on disk
    // before the frame is applied.
    std::ofstream(alice_cache() / attachment_id) << "bytes";
    // The file with the .part suffix shares the id and has to go as well, or part of a withdrawn
    // file would remain.
    std::ofstream(alice_cache() / (attachment_id + ".part")) << "by";

    apply(attachment_frame(status));

    // The order counts: the bytes in memory are dropped first, then the download is stopped.
    EXPECT_EQ(hooks->take(), (std::vector<std::string>{"drop_file_bytes " + attachment_id,
                                                       "files_stop_download " + attachment_id}));
    const auto events = sink->take();
    ASSERT_FALSE(events.empty());
    // The cache notice has to come before any message or row event. Its false says that the file
    // is no longer cached.
    EXPECT_EQ(std::get<events::Cached>(events[0]), (events::Cached{{uuid(attachment_id)}, false}));
    EXPECT_FALSE(fs::exists(alice_cache() / attachment_id));
    EXPECT_FALSE(fs::exists(alice_cache() / (attachment_id + ".part")));
    state([&](const ChatState& s) {
      EXPECT_EQ(s.timelines.find(uuid(chat_id(1)))->messages.at(3).attachment->status,
                status == "deleted"    ? core::AttachmentStatus::deleted
                : status == "infected" ? core::AttachmentStatus::infected
                                       : core::AttachmentStatus::rejected);
    });
  }
}

// Nothing shows the attachment, no ports are set and no cache file is written, so the notice
// depends neither on a file having been removed nor on a message being patched.
TEST_F(E2eAttachmentEventsTest, a_deleted_file_not_cached_is_still_reported_gone_from_the_cache) {
  apply(attachment_frame("deleted"));
  EXPECT_EQ(kinds_of(sink->take()), std::vector<std::string>{"cached"});
}

}  // namespace
}  // namespace zelto::chat::sync_testing
