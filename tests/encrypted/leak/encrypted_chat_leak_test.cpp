// Alice's and Bob's computers, each with its own folder and session item in a real gnome-keyring
// (on a private D-Bus session this program starts itself again in) and its account key set up
// from recovery words, in one encrypted direct chat through the fake server and its key service.
// Every kind of message one of them sends reaches the other, decrypted, and none of the fresh
// markers in its texts, names and options shows anywhere it must not: in any request the server saw
// or any frame a client sent, raw or decoded; in any file of either computer, but a file's own
// bytes in its decrypted copy; or in the trace log, which holds no recovery words, seed, key or
// token either. Each step is scanned as it is done, and again once both are closed. The controls
// show the scan finds a marker that did go out in the clear.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/base/base64.hpp"
#include "core/base/log.hpp"
#include "core/chat/actions/message_edit.hpp"
#include "core/chat/actions/message_react.hpp"
#include "core/chat/apply/apply_new_message.hpp"
#include "core/chat/client/my_stickers.hpp"
#include "core/chat/files/file_download.hpp"
#include "core/chat/files/file_memory.hpp"
#include "core/chat/files/queue_send.hpp"
#include "core/chat/outbox/outbox_send.hpp"
#include "core/chat/realtime/realtime_run.hpp"
#include "core/chat/realtime/typing_signals.hpp"
#include "core/chat/stickers/sticker_send.hpp"
#include "core/e2e/poll_send.hpp"
#include "core/e2e/poll_vote.hpp"
#include "core/json/json_writer.hpp"
#include "core/net/tls_client_config.hpp"
#include "core/records/message.hpp"
#include "core/session/secret_store.hpp"
#include "core/store/account_paths.hpp"
#include "core/store/local_store.hpp"
#include "support/required_tool.hpp"
#include "tests/core/realtime/socket_fixture.hpp"
#include "tests/core/session/private_keyring.hpp"
#include "tests/encrypted/leak/trace_log_file.hpp"
#include "tests/encrypted/setup/account_key_fixture.hpp"
#include "tests/fake_server/file_routes.hpp"
#include "tests/fake_server/link_preview_maker.hpp"
#include "tests/fake_server/message_routes.hpp"
#include "tests/fake_server/realtime_model.hpp"
#include "tests/fake_server/sticker_file_routes.hpp"
#include "tests/fake_server/upload_routes.hpp"
#include "tests/support/marker_scan.hpp"

namespace zelto::e2e {
namespace {

using namespace testing_support;
using chat::testing::events_of;
using chat::testing::eventually;
using core::realtime_testing::Running;
using zelto::testing_support::MarkerScan;
using zelto::testing_support::TraceLogFile;

using namespace core::keyring_testing;

inline constexpr std::string_view keyring_role = "encrypted-chat-leak";
const std::string dm = "c0000000-0000-4000-8000-00000000a1b0";
const std::string site = "https://handbook.acme.example";

// Letters and digits only, so a marker reads the same in a path, a query and a name.
std::string new_marker() {
  static std::random_device source;
  static constexpr char letters[] = "abcdefghijkmnpqrstuvwxyz23456789";
  std::string marker = "mk";
  for (int i = 0; i < 12; ++i) marker += letters[source() % (sizeof letters - 1)];
  return marker;
}

core::Uuid random_id() {
  static std::random_device source;
  core::Uuid::Bytes seed{};
  for (auto& byte : seed) byte = static_cast<std::uint8_t>(source());
  return core::Uuid::v4_from_random(seed);
}

// A secret as the log or a file could spell it: hex in both cases and base64.
std::vector<std::string> spellings(crypto::BytesView secret) {
  std::string lower;
  std::string upper;
  char digits[3];
  for (const std::uint8_t byte : secret) {
    std::snprintf(digits, sizeof digits, "%02x", byte);
    lower += digits;
    std::snprintf(digits, sizeof digits, "%02X", byte);
    upper += digits;
  }
  return {lower, upper, core::base64_encode(secret)};
}

std::string read_all(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool inside(const fs::path& path, const fs::path& folder) {
  const auto rel = path.lexically_relative(folder);
  return !rel.empty() && *rel.begin() != "..";
}

class EncryptedChatLeakTest : public AccountKeyTest {
 protected:
  void SetUp() override {
    if (!in_private_keyring(keyring_role)) {
      GTEST_SKIP() << "runs inside the private keyring session only";
    }
    ASSERT_TRUE(TraceLogFile::get().installed()) << "another logger was installed first";
    AccountKeyTest::SetUp();
    fake::install_upload_routes(server, uploads);
    fake::install_file_routes(server, files, &uploads);
    fake::install_sticker_file_routes(server, sticker_files);
    fake::install_message_routes(server, messages);
    pages.route("GET", "/guide", [](const fake::CapturedRequest&) {
      return fake::FakeResponse::text(
          200, "<html><head><title>The guide</title></head><body>How we work</body></html>",
          "text/html");
    });
    pages.start();
    maker.serve_site(site, pages.plain_port());
    // Each socket is greeted as its ticket's account.
    fake::install_realtime_model(server, live);
    live.set_first_frame(std::nullopt);
    live.on_socket([this](fake::FakeWebSocket& socket) {
      const auto ticket = socket.handshake().query_value("ticket");
      const auto owner = ticket ? live.ticket_owner(std::string(*ticket)) : std::nullopt;
      if (owner) socket.send_text(fake::realtime_hello_frame({owner->user_id}));
    });
    auto tls = core::TlsClientConfig::create(server.ca_pem());
    ASSERT_TRUE(tls.ok());
    tls_ = std::move(tls).value();
    std::string pattern = (fs::temp_directory_path() / "zelto-leak-picked-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    picked_ = pattern;

    a1_ = &fresh_device(alice, device_a1);
    b1_ = &fresh_device(bob, device_b1);
    for (TestDevice* device : {a1_, b1_}) {
      const std::string phrase = set_up(*device);
      ASSERT_FALSE(phrase.empty());
      keep_secrets(*device, phrase);
      auto kept = core::keychain_read(keyring_service(*device), core::session_item_user);
      ASSERT_TRUE(kept.ok() && kept.value()) << "the session is kept in the keyring";
    }
    chats.add_user({alice, "alice", "Alice"});
    chats.add_user({bob, "bob", "Bob"});
    add_chat(dm, {alice, bob});
    list_chat(*a1_, dm, core::ConversationKind::dm, bob);
    list_chat(*b1_, dm, core::ConversationKind::dm, alice);
    // Both are online, with the chat open and its timeline loaded (and empty).
    for (TestDevice* device : {a1_, b1_}) {
      go_online(*device);
      client_of(*device).client->chat().with(
          [](chat::ChatState& state) { state.timelines.hold(uuid(dm)); });
    }
  }

  void TearDown() override {
    go_offline();
    AccountKeyTest::TearDown();
    std::error_code ignored;
    if (!picked_.empty()) fs::remove_all(picked_, ignored);
  }

  // The device's live connection, up once the page is told it is online.
  void go_online(TestDevice& device) {
    Live& held = live_of_[&device];
    DeviceClient& owner = client_of(device);
    held.auth.emplace(device.session->auth_channel().subscribe());
    held.enabled.emplace(owner.client->realtime_enabled().subscribe());
    held.client = owner.client;
    held.attempt.emplace(runtime.executor(), chat::realtime_run_connection(owner.client, *held.auth,
                                                                           *held.enabled, tls_));
    const chat::ClientEvent online = chat::events::Connection{chat::ConnectionStatus::online};
    ASSERT_TRUE(owner.sink->wait_for(online, core::realtime_testing::patience));
  }

  // Every live connection closed by its client, as when the program closes.
  void go_offline() {
    for (auto& [device, held] : live_of_) {
      if (!held.attempt) continue;
      held.client->realtime_enabled().set(false);
      EXPECT_EQ(held.attempt->get(), chat::ConnectionOutcome::stopped);
      held.attempt.reset();
    }
  }

  // As the page tells the core its person is typing in the chat.
  void types_in(TestDevice& device, const std::string& chat) {
    run(chat::chat_typing_notify(client(device), uuid(chat), core::TypingAction::typing));
  }

  // What the clients sent on their live connections so far.
  std::vector<std::string> frames_sent() const {
    std::vector<std::string> texts;
    for (const auto& socket : server.websockets()) {
      for (const fake::FakeFrame& frame : socket->received()) texts.push_back(frame.data);
    }
    return texts;
  }

  // Each computer's session item in the desktop's secret store, under a service of its own.
  static std::string keyring_service(const TestDevice& device) {
    return "zelto-leak-" + device.device;
  }
  std::shared_ptr<core::SessionKeychain> session_keychain(TestDevice& device) override {
    return std::make_shared<core::SecretStoreKeychain>(keyring_service(device));
  }

  // The private session's home, whose XDG folders hold what the desktop keeps: gnome-keyring's
  // collections, caches and the runtime folder.
  static fs::path desktop_home() {
    const char* home = std::getenv("HOME");
    return home ? fs::path(home) : fs::path();
  }
  static fs::path keyring_files() {
    const char* data = std::getenv("XDG_DATA_HOME");
    return data ? fs::path(data) / "keyrings" : fs::path();
  }

  // As the program: the session and the engine share the account's one local store, so what
  // the page is shown is completed from the history the engine keeps.
  std::shared_ptr<core::AccountFiles> session_files(TestDevice& device) override {
    return std::make_shared<core::LocalStoreAccountFiles>(local_store_of(device));
  }
  core::LocalStore local_store_of(TestDevice& device) override {
    return stores_.try_emplace(&device, device.account_root()).first->second;
  }

  // A fresh marker that must show nowhere.
  std::string marker() {
    markers_.push_back(new_marker());
    return markers_.back();
  }
  // A fresh marker in a file's own bytes: only the file's decrypted copy may hold it.
  std::string file_marker() {
    file_markers_.push_back(new_marker());
    return file_markers_.back();
  }

  chat::CoreClient& client(TestDevice& device) { return *client_of(device).client; }

  // The files the device's core keeps in memory: sticker files and downloads under way.
  std::shared_ptr<chat::FileMemory> memory_of(TestDevice& device) {
    auto& memory = memories_[&device];
    if (!memory) memory = std::make_shared<chat::FileMemory>();
    return memory;
  }

  bool queued(TestDevice& device, const core::Uuid& id) {
    return client(device).chat().with(
        [&](chat::ChatState& state) { return state.outbox.find(id) != nullptr; });
  }

  // A text as the composer sends it from Alice's computer; its id once it left the outbox.
  core::Uuid alice_sends(std::string body, chat::SendOptions options = {}) {
    const core::Uuid id = random_id();
    auto sent =
        run(chat::chat_send(client(*a1_), uuid(dm), id, std::move(body), std::move(options)));
    EXPECT_TRUE(sent.ok()) << core::err_code(sent.error());
    EXPECT_TRUE(eventually([&] { return !queued(*a1_, id); })) << "the entry was sent";
    return id;
  }

  // One staged file or voice note sent from Alice's computer, once it left the outbox.
  core::Uuid alice_sends_file(core::StagedSource source, std::string name, core::UploadKind kind,
                              std::optional<std::uint32_t> duration,
                              std::optional<std::string> caption) {
    const core::Uuid id = random_id();
    auto sent = run(chat::files_send_one(client(*a1_), uuid(dm), id,
                                         chat::FileToSend{std::move(source), std::move(name)}, kind,
                                         duration, std::move(caption), {}));
    EXPECT_TRUE(sent.ok()) << core::err_code(sent.error());
    EXPECT_TRUE(eventually([&] { return !queued(*a1_, id); })) << "the files were sent";
    return id;
  }

  // The message as the device's history holds it once it synced, as on a live event. A message
  // new to its open timeline then arrives as the server's record of it, which carries nothing
  // of its content, and is shown completed from the history.
  std::optional<core::Content> reads(TestDevice& device, const core::Uuid& id) {
    sync(device);
    // The put-in-order task the sync may start runs to its end, so each step starts quiet.
    const SyncState& syncing = client_of(device).port->sync_state();
    EXPECT_TRUE(eventually([&] { return !syncing.put_in_order_running; }));
    const auto row = stored(device, id);
    if (row && !chat::chat_message_loaded(client(device), id)) {
      core::Message record;
      record.id = id;
      record.conversation_id = row->conversation_id;
      record.seq = row->seq;
      record.sender_id = row->sender.starts_with("chat:" + alice) ? uuid(alice) : uuid(bob);
      record.client_msg_id = id;
      record.kind = core::MessageKind::encrypted;
      record.created_at = "2024-01-01T00:00:00Z";
      run(chat::chat_apply_new_message(client(device), std::move(record), true));
    }
    return content(device, id);
  }

  // The messages the device's page was shown since the last look.
  std::vector<core::Message> shown_on(TestDevice& device) {
    std::vector<core::Message> shown;
    for (const auto& event : events_of<chat::events::Messages>(client_of(device).sink->take())) {
      shown.insert(shown.end(), event.messages.begin(), event.messages.end());
    }
    return shown;
  }

  // The messages as the page reads them.
  static std::string page_text(const std::vector<core::Message>& messages) {
    std::string text;
    for (const core::Message& message : messages) {
      core::json::Writer writer;
      write_json(writer, message);
      text += writer.take() + "\n";
    }
    return text;
  }

  // Whether the device's page was shown, since the last look, a message holding this text.
  bool page_shows(TestDevice& device, std::string_view text) {
    last_shown_ = shown_on(device);
    return page_text(last_shown_).find(text) != std::string::npos;
  }

  // The file of a message the page was shown last, opened as the page opens it: its decrypted
  // copy.
  std::string opened(TestDevice& device, const core::Uuid& id) {
    std::optional<core::Uuid> attachment;
    for (const core::Message& message : last_shown_) {
      if (message.id != id) continue;
      if (message.attachment) attachment = message.attachment->id;
      if (!message.attachments.empty()) attachment = message.attachments.front().id;
    }
    EXPECT_TRUE(attachment) << "the page was shown the message with its file";
    if (!attachment) return {};
    auto copy = run(chat::files_download(client(device), memory_of(device), *attachment));
    EXPECT_TRUE(copy.ok()) << core::err_code(copy.error());
    if (!copy) return {};
    EXPECT_TRUE(inside(*copy, copies_of(device))) << *copy;
    return read_all(*copy);
  }

  std::size_t posts() const {
    return server.requests_to("POST", "/v1/conversations/" + dm + "/e2e/messages").size();
  }

  fs::path copies_of(const TestDevice& device) const {
    return core::e2e_files_dir(device.account_root(), uuid(device.user));
  }

  // Where any marker showed: every request the server (and the page server) saw, every frame a
  // client sent, every file of both computers, and the trace log. A file's decrypted copy may
  // hold its own bytes, and nothing else.
  std::string leaks() const {
    std::vector<std::string> all = markers_;
    all.insert(all.end(), file_markers_.begin(), file_markers_.end());
    MarkerScan scan(all);
    scan.requests(server.requests());
    scan.requests(pages.requests());
    for (const auto& socket : server.websockets()) scan.frames(socket->received());
    MarkerScan copies(markers_);
    for (const TestDevice* device : {a1_, b1_}) {
      const fs::path kept = copies_of(*device);
      scan.folder(device->folder, [&](const fs::path& path) { return inside(path, kept); });
      copies.folder(kept);
    }
    scan.folder(desktop_home());
    scan.text("the trace log", TraceLogFile::get().text());
    return scan.report() + copies.report();
  }

  // The recovery words and secrets, account key seeds, local database keys, file keys and
  // tokens, wherever they must never be: the trace log, the computers' files and the frames of
  // their live connections; and, but the tokens, the server's records.
  std::string secrets_seen() const {
    std::vector<std::string> written = held_secrets_;
    written.push_back(a1_->token);
    written.push_back(b1_->token);
    MarkerScan kept(written);
    kept.text("the trace log", TraceLogFile::get().text());
    for (const TestDevice* device : {a1_, b1_}) kept.folder(device->folder);
    kept.folder(desktop_home());
    for (const auto& socket : server.websockets()) kept.frames(socket->received());
    MarkerScan sent(held_secrets_);
    sent.requests(server.requests());
    return kept.report() + sent.report();
  }

  fake::UploadRoutes uploads;
  fake::FileRoutes files;
  fake::StickerFileRoutes sticker_files;
  fake::FakeServer pages{fake::FakeServerOptions{.plain_http = true}};
  fake::LinkPreviewMaker maker{chats, files, nullptr};
  fake::MessageRoutes messages{chats, nullptr, &maker};
  fake::RealtimeModel live{auth};
  TestDevice* a1_ = nullptr;
  TestDevice* b1_ = nullptr;
  fs::path picked_;  // the person's own folder, outside the program's, where files are picked
  std::vector<std::string> markers_;
  std::vector<std::string> file_markers_;  // in files' own bytes, in the order they were made

  // A key that must never be written down in the clear, in every spelling.
  void keep_secret(crypto::BytesView key) {
    for (std::string& form : spellings(key)) held_secrets_.push_back(std::move(form));
  }

 private:
  void keep_secrets(TestDevice& device, const std::string& phrase) {
    held_secrets_.push_back(phrase);
    const std::vector<std::string> words = words_of(phrase);
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
      held_secrets_.push_back(words[i] + " " + words[i + 1]);
    }
    const auto secret = chat_e2e::recovery_words_parse(phrase);
    ASSERT_TRUE(secret.ok());
    keep_secret(secret.value().bytes());
    const auto key = held_key(device);
    ASSERT_TRUE(key);
    keep_secret(key->seed);
    const auto account = run(core::session_open_account(*device.session));
    ASSERT_TRUE(account);
    keep_secret(account->key.view());
  }

  std::vector<std::string> held_secrets_;

  struct Live {
    std::optional<core::WatchReceiver<core::AuthState>> auth;
    std::optional<core::WatchReceiver<bool>> enabled;
    std::shared_ptr<chat::CoreClient> client;
    std::optional<Running<chat::ConnectionOutcome>> attempt;
  };
  std::shared_ptr<const core::TlsClientConfig> tls_;
  std::map<const TestDevice*, Live> live_of_;
  std::map<const TestDevice*, std::shared_ptr<chat::FileMemory>> memories_;
  std::vector<core::Message> last_shown_;
  std::map<const TestDevice*, core::LocalStore> stores_;
};

TEST_F(EncryptedChatLeakTest, every_kind_of_message_reaches_bob_and_nothing_leaks) {
  // Alice's typing goes out on her live connection; the first message starts the chat's
  // encryption.
  types_in(*a1_, dm);
  ASSERT_TRUE(eventually([&] {
    const auto sent = frames_sent();
    return std::any_of(sent.begin(), sent.end(), [](const std::string& frame) {
      return frame.find("typing") != std::string::npos;
    });
  })) << "a typing frame";
  const std::string first = "hello " + marker();
  const core::Uuid first_id = alice_sends(first);
  EXPECT_EQ(server.requests_to("POST", "/v1/conversations/" + dm + "/e2e/start").size(), 1u);
  {
    const auto got = reads(*b1_, first_id);
    ASSERT_TRUE(got) << "Bob joined the chat's group and read its first message";
    EXPECT_EQ(got->text, first);
    EXPECT_TRUE(page_shows(*b1_, first)) << "shown on Bob's page";
  }
  EXPECT_EQ(leaks(), "") << "after the start";

  const std::string second = "a text " + marker();
  const core::Uuid second_id = alice_sends(second);
  {
    const auto got = reads(*b1_, second_id);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->text, second);
    EXPECT_TRUE(page_shows(*b1_, second));
  }
  EXPECT_EQ(leaks(), "") << "after a text";

  chat::SendOptions quoting;
  quoting.reply_to_id = first_id;
  quoting.reply_quote = "hello " + marker();
  const std::string reply = "a reply " + marker();
  const core::Uuid reply_id = alice_sends(reply, quoting);
  {
    const auto got = reads(*b1_, reply_id);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->text, reply);
    EXPECT_EQ(got->reply_to, first_id);
    EXPECT_TRUE(page_shows(*b1_, reply));
  }
  EXPECT_EQ(leaks(), "") << "after a reply with its quote";

  const std::string edited = "edited " + marker();
  {
    auto changed = run(chat::chat_edit(client(*a1_), second_id, edited));
    ASSERT_TRUE(changed.ok()) << core::err_code(changed.error());
    const auto got = reads(*b1_, second_id);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->text, edited);
    EXPECT_TRUE(got->edited_at);
    EXPECT_TRUE(page_shows(*b1_, edited));
  }
  EXPECT_EQ(leaks(), "") << "after an edit";

  const std::string reaction = marker();
  {
    auto reacted = run(chat::chat_react(client(*a1_), first_id, reaction, true));
    ASSERT_TRUE(reacted.ok()) << core::err_code(reacted.error());
    const auto got = reads(*b1_, first_id);
    ASSERT_TRUE(got);
    ASSERT_EQ(got->reactions.size(), 1u);
    EXPECT_EQ(got->reactions[0].emoji, reaction);
    EXPECT_EQ(got->reactions[0].users, std::vector<core::Uuid>{uuid(alice)});
    EXPECT_TRUE(page_shows(*b1_, reaction));
  }
  EXPECT_EQ(leaks(), "") << "after a reaction";

  // A link to a page the fake server would fetch for a plain chat's message; the preview is
  // made here, from the page's draft, and follows the text as a message of its own.
  chat::SendOptions previewed;
  chat::LinkPreviewDraft draft;
  draft.url = site + "/guide?ref=" + marker();
  draft.title = "The guide " + marker();
  draft.description = "How we work " + marker();
  draft.site_name = "Handbook " + marker();
  std::string picture = "\xFF\xD8\xFF" + marker() + std::string(200, 'j');
  draft.image = core::base64_encode(std::vector<std::uint8_t>(picture.begin(), picture.end()));
  draft.image_width = 4;
  draft.image_height = 3;
  previewed.link_preview = draft;
  const std::size_t posted = posts();
  const std::string linked = "read " + draft.url + " " + marker();
  const core::Uuid linked_id = alice_sends(linked, previewed);
  ASSERT_TRUE(eventually([&] { return posts() == posted + 2; })) << "the text, then its preview";
  {
    const auto got = reads(*b1_, linked_id);
    ASSERT_TRUE(got && got->link_preview);
    EXPECT_EQ(got->text, linked);
    EXPECT_EQ(got->link_preview->url, draft.url);
    EXPECT_EQ(got->link_preview->title, draft.title);
    EXPECT_EQ(got->link_preview->description, draft.description);
    EXPECT_EQ(got->link_preview->site_name, draft.site_name);
    EXPECT_EQ(got->link_preview->image, std::vector<std::uint8_t>(picture.begin(), picture.end()));
    EXPECT_TRUE(page_shows(*b1_, *draft.title));
  }
  maker.wait_idle();
  EXPECT_TRUE(pages.requests().empty()) << "the server never fetched the linked page";
  EXPECT_EQ(leaks(), "") << "after a link preview";

  // A file picked from the person's own folder, with its caption.
  const std::string report = "%PDF-1.4 " + file_marker() + std::string(3000, 'r');
  std::ofstream(picked_ / "report.pdf", std::ios::binary) << report;
  const std::string report_name = "report " + marker() + ".pdf";
  const std::string caption = "the figures " + marker();
  const core::Uuid report_id = alice_sends_file(picked_ / "report.pdf", report_name,
                                                core::UploadKind::file, std::nullopt, caption);
  {
    const auto got = reads(*b1_, report_id);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->text, caption);
    ASSERT_EQ(got->files.size(), 1u);
    EXPECT_EQ(got->files[0].name, report_name);
    keep_secret(got->files[0].key);
    EXPECT_TRUE(page_shows(*b1_, report_name));
    EXPECT_EQ(opened(*b1_, report_id), report);
  }
  EXPECT_EQ(leaks(), "") << "after a file with its caption";

  // A voice note, staged from the page's recording.
  const std::string voice = std::string(
                                "\0\0\0\x18"
                                "ftypM4A ",
                                12) +
                            file_marker() + std::string(2000, 'v');
  const std::string voice_name = "voice " + marker() + ".m4a";
  const core::Uuid voice_id = alice_sends_file(
      std::make_shared<const std::vector<std::uint8_t>>(voice.begin(), voice.end()), voice_name,
      core::UploadKind::voice, 2'500, std::nullopt);
  {
    const auto got = reads(*b1_, voice_id);
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->voice);
    ASSERT_EQ(got->files.size(), 1u);
    EXPECT_EQ(got->files[0].name, voice_name);
    keep_secret(got->files[0].key);
    EXPECT_EQ(got->files[0].duration_ms, std::optional<std::uint64_t>(2'500));
    EXPECT_TRUE(page_shows(*b1_, voice_name));
    EXPECT_EQ(opened(*b1_, voice_id), voice);
  }
  EXPECT_EQ(leaks(), "") << "after a voice note";

  // A sticker of Alice's own pack, whose file the server serves: it goes as an encrypted upload,
  // its file fetched among the pack's others, and its quote goes nowhere.
  core::StickerPack pack;
  pack.id = random_id();
  std::vector<std::string> sticker_bytes;
  for (int i = 0; i < 3; ++i) {
    core::Sticker sticker;
    sticker.id = random_id();
    sticker.pack_id = pack.id;
    sticker.emoji = "🙂";
    sticker.format = core::StickerFormat::static_;
    sticker.content_type = "image/png";
    sticker.width = 512;
    sticker.height = 512;
    sticker_bytes.push_back("\x89PNG\r\n\x1a\n" + file_marker() + std::string(500, 's'));
    sticker.size_bytes = sticker_bytes.back().size();
    sticker.sha256 = std::string(64, 'a');
    sticker_files.add_file(sticker.id.to_string(), {sticker_bytes.back(), "image/png"});
    pack.stickers.push_back(sticker);
  }
  pack.sticker_count = 3;
  client(*a1_).chat().with([&](chat::ChatState& state) {
    state.account_lists.stickers = chat::MyStickers{{pack.id}, {pack}};
  });
  chat::SendOptions sticker_reply;
  sticker_reply.reply_to_id = first_id;
  sticker_reply.reply_quote = "hello " + marker();
  const std::size_t before_sticker = server.requests().size();
  const core::Uuid sticker_id = random_id();
  {
    chat::StickerSend send{uuid(dm), sticker_id, pack.stickers[1].id, sticker_reply};
    auto sent = run(chat::chat_send_sticker(client(*a1_), *memory_of(*a1_), std::move(send)));
    ASSERT_TRUE(sent.ok()) << core::err_code(sent.error());
    ASSERT_TRUE(eventually([&] { return !queued(*a1_, sticker_id); }));
  }
  {
    const auto during = server.requests();
    std::size_t uploads_made = 0;
    std::size_t sticker_fetches = 0;
    for (std::size_t i = before_sticker; i < during.size(); ++i) {
      const std::string& path = during[i].path;
      SCOPED_TRACE(during[i].method + " " + path);
      const bool upload = path.starts_with("/v1/uploads");
      const bool fetch = path.starts_with("/v1/stickers/") && path.ends_with("/file");
      uploads_made += upload && during[i].method == "POST";
      sticker_fetches += fetch;
      EXPECT_TRUE(upload || fetch || path.starts_with("/v1/e2e/") ||
                  path.starts_with("/v1/conversations/" + dm + "/e2e/"))
          << "only an encrypted upload, sticker file fetches and the encrypted message";
    }
    EXPECT_EQ(uploads_made, 1u);
    EXPECT_GE(sticker_fetches, 1u);
  }
  {
    const auto got = reads(*b1_, sticker_id);
    ASSERT_TRUE(got);
    ASSERT_EQ(got->files.size(), 1u);
    EXPECT_EQ(got->files[0].name, "sticker." + pack.stickers[1].id.to_string() + ".png");
    keep_secret(got->files[0].key);
    EXPECT_TRUE(page_shows(*b1_, sticker_id.to_string()));
    const std::string copy = opened(*b1_, sticker_id);
    EXPECT_EQ(copy.substr(0, sticker_bytes[1].size()), sticker_bytes[1]) << "padded after";
  }
  EXPECT_EQ(leaks(), "") << "after a sticker";

  // A poll, and Bob's vote on it, which Alice's computer reads.
  const std::string question = "Where shall we meet, " + marker() + "?";
  const std::vector<std::string> options = {"the oak " + marker(), "the pier " + marker()};
  client_of(*a1_).sink->clear();
  {
    auto sent =
        run(e2e_chat_send_poll(client(*a1_), a1_->engine, uuid(dm), question, options, false));
    ASSERT_TRUE(sent.ok()) << core::err_code(sent.error());
  }
  std::optional<core::Message> poll;
  for (const auto& event : events_of<chat::events::Messages>(client_of(*a1_).sink->take())) {
    for (const core::Message& message : event.messages) {
      if (message.poll) poll = message;
    }
  }
  ASSERT_TRUE(poll) << "shown to Alice";
  {
    const auto got = reads(*b1_, poll->id);
    ASSERT_TRUE(got && got->poll);
    EXPECT_EQ(got->text, question);
    EXPECT_EQ(got->poll->options, options);
    EXPECT_TRUE(page_shows(*b1_, options[1]));
  }
  EXPECT_EQ(leaks(), "") << "after a poll";

  {
    auto voted = run(e2e_chat_vote(client(*b1_), poll->id, {1}));
    ASSERT_TRUE(voted.ok()) << core::err_code(voted.error());
    const auto got = reads(*a1_, poll->id);
    ASSERT_TRUE(got && got->poll);
    EXPECT_EQ(got->poll->votes, (std::vector<core::PollVote>{{uuid(bob), {1}}}));
  }
  EXPECT_EQ(leaks(), "") << "after a vote";

  {
    auto deleted = run(chat::chat_delete(client(*a1_), second_id));
    ASSERT_TRUE(deleted.ok()) << core::err_code(deleted.error());
    EXPECT_FALSE(reads(*b1_, second_id)) << "gone from Bob's history";
    EXPECT_TRUE(content(*b1_, first_id)) << "the others stay";
  }
  EXPECT_EQ(leaks(), "") << "after a deletion";
  EXPECT_EQ(secrets_seen(), "");

  // Both computers closed: what their files hold at rest.
  go_offline();
  close_clients();
  a1_->engine.reset();
  b1_->engine.reset();
  ASSERT_TRUE(!keyring_files().empty() && inside(keyring_files(), desktop_home()) &&
              !fs::is_empty(keyring_files()))
      << "the keyring's own files are scanned too";
  EXPECT_EQ(leaks(), "") << "once both are closed";
  EXPECT_EQ(secrets_seen(), "") << "once both are closed";

  // The control: Bob's decrypted copies hold the files' own bytes, and the scan finds them
  // there; each computer keeps its copies in a folder only its person may open.
  MarkerScan copies(file_markers_);
  copies.folder(copies_of(*b1_));
  for (const std::string& bytes_marker : {file_markers_[0], file_markers_[1], file_markers_[3]}) {
    EXPECT_TRUE(std::any_of(copies.findings().begin(), copies.findings().end(),
                            [&](const auto& found) { return found.marker == bytes_marker; }))
        << bytes_marker << " in Bob's copies\n"
        << copies.report();
  }
  for (const TestDevice* device : {a1_, b1_}) {
    struct stat info {};
    ASSERT_EQ(::stat(copies_of(*device).c_str(), &info), 0) << device->user;
    EXPECT_EQ(info.st_mode & 0777, 0700u) << device->user;
  }
}

// Markers that did go out in the clear are found: a plain group's message in the request that
// posted it, the linked page the server then fetched, the group's id in the typing frame sent on
// a live connection, a line of the trace log, and a file left in a computer's temporary folder.
TEST_F(EncryptedChatLeakTest, the_scan_finds_what_went_out_in_the_clear) {
  const std::string group = random_id().to_string();
  add_chat(group, {alice, bob}, "group");
  list_chat(*a1_, group, core::ConversationKind::group);
  const std::string posted = marker();
  const std::string linked = marker();
  const core::Uuid id = random_id();
  auto sent = run(chat::chat_send(client(*a1_), uuid(group), id,
                                  "plain " + posted + " " + site + "/guide?ref=" + linked, {}));
  ASSERT_TRUE(sent.ok()) << core::err_code(sent.error());
  ASSERT_TRUE(eventually([&] { return !queued(*a1_, id); }));
  maker.wait_idle();

  types_in(*a1_, group);
  ASSERT_TRUE(eventually([&] {
    const auto sent = frames_sent();
    return std::any_of(sent.begin(), sent.end(), [&](const std::string& frame) {
      return frame.find(group) != std::string::npos;
    });
  })) << "the typing frame names its chat";

  const std::string logged = marker();
  core::log::trace("leak.control", "a line with " + logged);

  const std::string left = marker();
  const fs::path temporary = a1_->account_dir() / "tmp" / "partial";
  fs::create_directories(temporary.parent_path());
  std::ofstream(temporary) << "{\"draft\":\"" << left << "\"}";

  MarkerScan scan({posted, linked, group, logged, left});
  scan.requests(server.requests());
  for (const auto& socket : server.websockets()) scan.frames(socket->received());
  scan.requests(pages.requests());
  for (const TestDevice* device : {a1_, b1_}) scan.folder(device->folder);
  scan.text("the trace log", TraceLogFile::get().text());
  const auto where = [&](const std::string& wanted) {
    std::string places;
    for (const auto& found : scan.findings()) {
      if (found.marker == wanted) places += found.where + "\n";
    }
    return places;
  };
  EXPECT_NE(where(posted).find("POST /v1/conversations/" + group + "/messages body"),
            std::string::npos)
      << where(posted);
  EXPECT_NE(where(linked).find("GET /guide target"), std::string::npos) << scan.report();
  EXPECT_NE(where(group).find("a client frame"), std::string::npos) << where(group);
  EXPECT_EQ(where(logged), "the trace log\n");
  EXPECT_EQ(where(left), temporary.string() + "\n");
}

// Starts this program again inside a private D-Bus session with its own gnome-keyring, where the
// two computers keep their sessions in the real secret store.
TEST(EncryptedChatLeakKeyring, every_check_passes_in_a_private_keyring) {
  if (in_private_keyring(keyring_role)) GTEST_SKIP() << "the child runs the checks";
  ZELTO_REQUIRE(private_keyring_available(), "dbus-run-session and gnome-keyring-daemon");
  EXPECT_EQ(run_in_private_keyring(keyring_role, "EncryptedChatLeakTest.*"), 0);
}

}  // namespace
}  // namespace zelto::e2e
