/*
 * Lets a test feed one server frame at a time to a signed-in client and see both results: the
 * events sent to the page and the work asked of other features. A frame built from the JSON
 * helpers goes through apply(), which decodes it and runs the handler, and the test then reads
 * hooks and the sink. The ports share one log, so the order of work across features is kept. Ports
 * are not installed by the set-up: a test has to pass recording_ports() to set_ports() before the
 * log can fill. Frames and held records match because both sides derive their ids the same way.
 */
#pragma once
// The chat client of the list tests (alice, signed in against the fake server's sign-in and
// chat models) with the sync routes beside them, the hello's ids in the chat state, frames
// applied through the project's decoder, and ports for the features above the chat code that
// write what they were asked to do into one log.

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/chat/apply/realtime_apply.hpp"
#include "core/chat/client/chat_ports.hpp"
#include "core/events/server_event.hpp"
#include "tests/chat/list/chat_fixture.hpp"
#include "tests/core/records/record_json.hpp"
#include "tests/fake_server/sync_routes.hpp"

namespace zelto::chat::sync_testing {

using namespace zelto::chat::testing;
using core::records_test::JsonObject;
using core::records_test::quote;

inline const std::string session_id = "5e551000-0000-4000-8000-000000000001";
inline const std::string call_id = "ca110000-0000-4000-8000-000000000001";
// The two device ids differ only in their last digit, so they are told apart only by comparing the
// whole id.
inline const std::string device_here = "de710000-0000-4000-8000-000000000001";
inline const std::string device_there = "de710000-0000-4000-8000-000000000002";
inline const std::string attachment_id = "a7a70000-0000-4000-8000-000000000001";

// The type is quoted here but the data is inserted as it stands, so it has to be valid JSON
// already. For example, frame("e2e.welcome", "null") gives {"type":"e2e.welcome","data":null}.
inline std::string frame(std::string_view type, std::string_view data) {
  return "{\"type\":" + quote(type) + ",\"data\":" + std::string(data) + "}";
}

// Builds the id from the seq just as held_message() does, so a frame with seq 3 names the same
// message as a held one with seq 3. The chat has no part in the id: equal seqs in two chats give
// equal ids.
inline std::string message_json(const std::string& chat, std::int64_t seq,
                                const std::string& sender = bob_id,
                                std::string_view kind = "text") {
  // The fixed part has 24 characters and the seq is padded to 12 digits, making 36 and the closing
  // zero, which fits in 40. Seq 3 ends in 000000000003. A seq of more than 12 digits would no
  // longer give a well-formed id.
  char id[40];
  std::snprintf(id, sizeof id, "e0000000-0000-4000-8000-%012lld", static_cast<long long>(seq));
  return JsonObject{{"id", quote(id)},
                    {"conversation_id", quote(chat)},
                    {"seq", std::to_string(seq)},
                    {"sender_id", quote(sender)},
                    {"client_msg_id", quote(id)},
                    {"kind", quote(kind)},
                    {"body", R"("hello")"},
                    {"created_at", R"("2025-02-01T10:00:00Z")"}}
      .text();
}

// The display name is derived from the username: bob becomes "bob New".
inline std::string user_json(const std::string& id, std::string_view name) {
  return JsonObject{{"id", quote(id)},
                    {"username", quote(name)},
                    {"display_name", quote(std::string(name) + " New")},
                    {"status", R"("active")"}}
      .text();
}

// A call of chat 1 started by bob; `extra` adds or replaces keys.
inline JsonObject call_object(std::string_view status = "active", bool group = true) {
  // Strings are quoted while booleans, counts and the list are bare JSON. The object is returned
  // unserialised so that a caller can still change keys with set() before calling text().
  return JsonObject{{"id", quote(call_id)},    {"conversation_id", quote(chat_id(1))},
                    {"video", "false"},        {"started_by", quote(bob_id)},
                    {"status", quote(status)}, {"created_at", R"("2025-02-01T10:00:00Z")"},
                    {"participants", "[]"},    {"group", group ? "true" : "false"},
                    {"joined_count", "2"}};
}

inline std::string participant_json(const std::string& user, std::string_view state,
                                    std::optional<std::string> device = std::nullopt,
                                    std::optional<std::string> left_reason = std::nullopt) {
  // The optional keys are left out when not given, not written as null. set() returns the changed
  // object, so its result has to be assigned back.
  JsonObject p{{"user_id", quote(user)}, {"state", quote(state)}};
  if (device) p = p.set("device_id", quote(*device));
  if (left_reason) p = p.set("left_reason", quote(*left_reason));
  return p.text();
}

// What the neighbouring features were asked, in order, e.g. "e2e_sync" or
// "chat_send_pending <id>".
class HookLog {
 public:
  // The lock allows an entry to be added on one thread while the test takes the log on another.
  void add(std::string entry) {
    std::lock_guard lock(mutex_);
    entries_.push_back(std::move(entry));
  }
  std::vector<std::string> take() {
    std::lock_guard lock(mutex_);
    // Hands over the entries and leaves the log empty in one step under the lock, so each take()
    // shows only what was added since the last one.
    return std::exchange(entries_, {});
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> entries_;
};

// The body runs when the coroutine is awaited, not when it is called, so an entry proves that the
// work was really run. Both parameters are taken by value because references could be dangling by
// then.
inline boost::asio::awaitable<void> record(std::shared_ptr<HookLog> log, std::string entry) {
  log->add(std::move(entry));
  co_return;
}

// Like record(), for ports whose callers expect a result; it answers with a default one and no
// error.
inline boost::asio::awaitable<core::CoreResult<void>> record_load(std::shared_ptr<HookLog> log,
                                                                  std::string entry) {
  log->add(std::move(entry));
  co_return core::CoreResult<void>{};
}

// Ports that write each call's name (and its id argument) into one log. Tests derive from them
// to answer otherwise; a new group's encryption, the upload cancel, the large members and the
// catch-up are not logged.
class RecordingE2e : public E2ePort {
 public:
  explicit RecordingE2e(std::shared_ptr<HookLog> log) : log_(std::move(log)) {}
  // Returns the awaitable of record() without being a coroutine itself, so the entry still waits
  // for the caller to await it.
  boost::asio::awaitable<void> sync(CoreClient&) override { return record(log_, "e2e_sync"); }
  boost::asio::awaitable<void> top_up_key_packages(CoreClient&) override {
    return record(log_, "e2e_key_packages_task");
  }
  boost::asio::awaitable<void> put_chats_in_order(CoreClient&) override {
    return record(log_, "e2e_chats_put_in_order");
  }
  // Not awaitable, so the entry is written at the moment of the call. The flag is not logged, and
  // a test that cares about it has to override this.
  void members_changed(std::shared_ptr<CoreClient>, Uuid id, bool) override {
    log_->add("e2e_members_changed_task " + id.to_string());
  }
  // A new group is taken as one the server does not want encrypted.
  boost::asio::awaitable<core::CoreResult<void>> encrypt_new_group(CoreClient&, Uuid) override {
    co_return core::CoreResult<void>{};
  }
  // By default this device has no identity, so an added device is not announced unless a test
  // overrides this.
  boost::asio::awaitable<std::optional<Uuid>> this_device(CoreClient&) override {
    co_return std::nullopt;
  }
  // No answer means there is no record of applied items, which makes an e2e.item frame start a
  // sync.
  std::optional<bool> seq_seen(CoreClient&, const Uuid&, std::int64_t) override {
    return std::nullopt;
  }
  boost::asio::awaitable<void> retry_files(CoreClient&, Uuid id) override {
    return record(log_, "e2e_chat_retry_files " + id.to_string());
  }
  // Two ids come in and only the second is logged; neither the first nor the change itself appears
  // in the entry.
  boost::asio::awaitable<core::CoreResult<void>> send_change(CoreClient&, Uuid, Uuid id,
                                                             E2eChange) override {
    return record_load(log_, "e2e_send_change " + id.to_string());
  }
  boost::asio::awaitable<void> show_journaled(CoreClient&) override {
    return record(log_, "e2e_show_journaled_messages");
  }
  boost::asio::awaitable<core::CoreResult<void>> drop_journaled(CoreClient&, Uuid id) override {
    return record_load(log_, "e2e_drop_journaled " + id.to_string());
  }
  void forget_account() override {}

 protected:
  // Protected, so that a port derived inside a test can write to the same log. Shared ownership
  // keeps the log alive as long as a port holds it.
  std::shared_ptr<HookLog> log_;
};

class RecordingFiles : public FilePort {
 public:
  explicit RecordingFiles(std::shared_ptr<HookLog> log) : log_(std::move(log)) {}
  void stop_download(CoreClient&, const Uuid& id) override {
    log_->add("files_stop_download " + id.to_string());
  }
  // The state is passed in but left untouched; only the request is recorded.
  void start_upload_task(CoreClient&, ChatState&, const Uuid& id) override {
    log_->add("files_start_upload_task " + id.to_string());
  }
  boost::asio::awaitable<void> send_ready(CoreClient&, Uuid id) override {
    return record(log_, "files_send_ready " + id.to_string());
  }
  void cancel_uploads(CoreClient&, ChatState&, const Uuid&) override {}
  // Writes one entry for each id and none for an empty set. With several ids the order is that of
  // the set, so a test should not count on it.
  void drop_file_bytes(const UuidSet& ids) override {
    for (const Uuid& id : ids) log_->add("drop_file_bytes " + id.to_string());
  }
  // Reports no running downloads, even after an upload or a stop has been logged, as the port
  // keeps no state.
  std::vector<Uuid> running_downloads() const override { return {}; }
  void stop_all_downloads() override {}
  void empty_file_bytes() override {}

 protected:
  std::shared_ptr<HookLog> log_;
};

class RecordingHistory : public HistoryPort {
 public:
  explicit RecordingHistory(std::shared_ptr<HookLog> log) : log_(std::move(log)) {}
  // The entry ends with the cleared seq, for example "apply_cleared <id> 4".
  boost::asio::awaitable<void> apply_cleared(CoreClient&, Uuid id, std::int64_t seq) override {
    return record(log_, "apply_cleared " + id.to_string() + " " + std::to_string(seq));
  }
  // Logs how many messages were hidden, not which ones, so an empty list still leaves an entry
  // ending in 0.
  boost::asio::awaitable<void> apply_hidden(CoreClient&, Uuid id, std::vector<Uuid> ids) override {
    return record(log_, "chat_apply_hidden " + id.to_string() + " " + std::to_string(ids.size()));
  }
  boost::asio::awaitable<void> delete_local_history(CoreClient&, Uuid id) override {
    return record(log_, "chat_delete_local_history " + id.to_string());
  }
  // Leaves no entry, so a test cannot tell from the log whether a catch-up was started.
  void start_changes(std::shared_ptr<CoreClient>, std::vector<RevisionChange>) override {}

 protected:
  std::shared_ptr<HookLog> log_;
};

class RecordingStickers : public StickersPort {
 public:
  explicit RecordingStickers(std::shared_ptr<HookLog> log) : log_(std::move(log)) {}
  boost::asio::awaitable<core::CoreResult<void>> fetch_my_stickers(CoreClient&) override {
    return record_load(log_, "stickers_fetch_mine");
  }

 protected:
  std::shared_ptr<HookLog> log_;
};

class RecordingPeopleLists : public PeopleListsPort {
 public:
  explicit RecordingPeopleLists(std::shared_ptr<HookLog> log) : log_(std::move(log)) {}
  boost::asio::awaitable<core::CoreResult<void>> refresh_contacts(CoreClient&) override {
    return record_load(log_, "safety_refresh_contacts");
  }
  boost::asio::awaitable<core::CoreResult<void>> refresh_blocks(CoreClient&) override {
    return record_load(log_, "safety_refresh_blocks");
  }

 protected:
  std::shared_ptr<HookLog> log_;
};

class UnchangedLargeChatMembers : public LargeChatMembersPort {
 public:
  // Gives the conversation back as it came, so the member list a test sees is the one the server
  // model sent.
  boost::asio::awaitable<core::Conversation> load_large_members(
      CoreClient&, core::Conversation conversation) override {
    co_return conversation;
  }
};

class RecordingScheduled : public ScheduledPort {
 public:
  explicit RecordingScheduled(std::shared_ptr<HookLog> log) : log_(std::move(log)) {}
  // The id in the entry is that of the conversation, not of the scheduled message.
  boost::asio::awaitable<void> reload_scheduled(CoreClient&,
                                                core::ScheduledMessage message) override {
    return record(log_, "scheduled_reload " + message.conversation_id.to_string());
  }

 protected:
  std::shared_ptr<HookLog> log_;
};

class SyncTest : public ChatClientTest {
 public:
  void SetUp() override {
    ChatClientTest::SetUp();
    // The sync routes are installed before signing in, so they are in place for any request the
    // client makes from then on.
    fake::install_sync_routes(server, sync);
    sign_in();
    // No hello frame is applied here, so its two ids are set by hand. Handlers compare me_id with
    // a frame's user to tell alice's own actions from those of others, and the session id does the
    // same for drafts.
    state([](ChatState& s) {
      s.me_id = uuid(alice_id);
      s.realtime_session_id = uuid(session_id);
    });
  }

  // Decodes the frame as the connection would and applies it.
  void apply(const std::string& text) {
    auto event = core::realtime_decode_frame(text);
    // A frame that does not decode is a mistake in the test, so it is reported with its text and
    // not applied; the test itself goes on. An unknown type or a wrong field in the data, such as
    // a seq of "x" in an e2e.item, still decodes and reaches the handler.
    if (!event) {
      ADD_FAILURE() << text << "\n" << event.error().message();
      return;
    }
    run(chat_apply_realtime_event(client, std::move(event).value()));
  }

  // Every port recording what it was asked into `hooks`.
  ChatPorts recording_ports() {
    // Every call makes new ports around the same log. A test can swap one member for its own port
    // before handing the set to the client, and the entries still arrive in one order.
    ChatPorts ports;
    ports.e2e = std::make_shared<RecordingE2e>(hooks);
    ports.files = std::make_shared<RecordingFiles>(hooks);
    ports.history = std::make_shared<RecordingHistory>(hooks);
    ports.stickers = std::make_shared<RecordingStickers>(hooks);
    ports.people_lists = std::make_shared<RecordingPeopleLists>(hooks);
    ports.large_chat_members = std::make_shared<UnchangedLargeChatMembers>();
    ports.scheduled = std::make_shared<RecordingScheduled>(hooks);
    return ports;
  }

  void hold_row(core::ConversationSummary row) {
    // std::move is only a cast here: row.id is read for the key before the assignment empties the
    // row.
    state([&](ChatState& s) { s.list.conversations[row.id] = std::move(row); });
  }

  // Made together with the fixture, so it exists before any port is built and starts empty for
  // each test.
  std::shared_ptr<HookLog> hooks = std::make_shared<HookLog>();
  // Built on the chat model of the base fixture, which is constructed earlier and destroyed later
  // than this member.
  fake::SyncModel sync{chats};
};

inline core::ConversationSummary row_of(
    const std::string& id, core::ConversationKind kind = core::ConversationKind::group) {
  // Fields not set here keep their defaults, so a test that needs a last_seq or a last message
  // adds it to the returned copy.
  core::ConversationSummary row;
  row.id = uuid(id);
  row.kind = kind;
  row.title = "Team";
  return row;
}

}  // namespace zelto::chat::sync_testing

namespace zelto::chat::sync_testing {

inline core::Message held_message(const std::string& chat, std::int64_t seq,
                                  const std::string& sender = bob_id) {
  core::Message message;
  char id[40];
  // The format has to stay the same as in message_json(), or a frame would no longer find the
  // message held under its seq.
  std::snprintf(id, sizeof id, "e0000000-0000-4000-8000-%012lld", static_cast<long long>(seq));
  message.id = uuid(id);
  message.conversation_id = uuid(chat);
  message.seq = seq;
  message.sender_id = uuid(sender);
  // The client's id equals the message id, as in message_json(), so a match by either one finds
  // the same message.
  message.client_msg_id = uuid(id);
  message.body = "hello";
  // A month earlier than the time message_json() writes. When id, seq and body agree, this still
  // tells a held message from one that came in a frame.
  message.created_at = "2025-01-01T00:00:00Z";
  return message;
}

}  // namespace zelto::chat::sync_testing
