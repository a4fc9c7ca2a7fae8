#pragma once
// The approving computer of a link driven against a new device played by the test from the
// pure formats: it starts the exchange with a code, accepts the answer, confirms, takes the
// account key, says which chats it joined and that it is done, and reads the history pages,
// each frame posted through the fake relay under the new device's own session.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/random.hpp"
#include "chat-e2e/client/trust_store.hpp"
#include "chat-e2e/formats/link_channel.hpp"
#include "chat-e2e/formats/link_handshake.hpp"
#include "chat-e2e/formats/link_moved.hpp"
#include "chat-e2e/recovery/recovery_blob.hpp"
#include "chat-e2e/recovery/recovery_words.hpp"
#include "core/e2e/link/link_abort.hpp"
#include "core/e2e/link/link_approve.hpp"
#include "core/e2e/link/link_approve_step.hpp"
#include "core/e2e/link/link_context_text.hpp"
#include "core/e2e/link/link_offer.hpp"
#include "core/e2e/link/link_requests.hpp"
#include "core/e2e/link_relay.hpp"
#include "core/store/history_rows.hpp"
#include "tests/engine/engine_client_fixture.hpp"

namespace zelto::e2e::testing_support {

// The new device's side, from the pure formats only.
struct ScriptedNewDevice {
  TestDevice* device = nullptr;
  std::string link;
  std::optional<chat_e2e::LinkHandshake> handshake;
  std::optional<chat_e2e::LinkChannel> channel;
  std::int64_t after = 0;
  std::optional<chat_e2e::AccountKey> account_key;
  std::vector<chat_e2e::MovedPage> pages;
  bool ended = false;
};

class OldLinkTest : public EngineClientTest {
 protected:
  void SetUp() override {
    EngineClientTest::SetUp();
    old_ = &device(alice, device_a1);
    store_own_key(*old_);
    new_.device = &add_device(alice, device_a2);
    new_.link = make_link();
  }

  // The approving device keeps the account key it was registered under.
  void store_own_key(TestDevice& device) {
    const auto key = account_key_of(device.user);
    EXPECT_TRUE(inspect(device, [&](EngineState* state) {
      return state && chat_e2e::trust_store_account_key(state->client, key).ok();
    }));
  }

  // A link request of the new device, as its start would have made it.
  std::string make_link(std::string platform = "linux") {
    fake::KeyServiceLink made;
    made.new_device_id = device_a2;
    made.device_name = "Laptop";
    made.platform = std::move(platform);
    return keys.add_link(alice, made);
  }

  // A recovery blob for the person's account key, kept at the service; its words.
  std::string keep_recovery_blob() {
    const auto secret = chat_e2e::recovery_secret_generate().value();
    const auto blob = chat_e2e::recovery_blob_seal(account_key_of(alice), alice, secret).value();
    keys.set_recovery(alice, b64(blob), 0);
    return std::string(chat_e2e::recovery_words_make(secret).view());
  }

  // The new device's session posts a frame to its link.
  void post_as_new(crypto::BytesView blob) {
    auto posted = run(api_e2e_link_post_frame(*api(), new_.device->token, uuid(new_.link), blob));
    ASSERT_TRUE(posted.ok()) << core::err_code(posted.error());
  }

  // The old device's frames the new device has not read yet (the relay hides its own).
  std::vector<crypto::Bytes> frames_for_new() {
    auto fetched =
        run(api_e2e_link_frames(*api(), new_.device->token, uuid(new_.link), new_.after));
    EXPECT_TRUE(fetched.ok()) << core::err_code(fetched.error());
    std::vector<crypto::Bytes> blobs;
    if (!fetched.ok()) return blobs;
    for (LinkFrame& frame : fetched->items) {
      new_.after = frame.seq;
      blobs.push_back(std::move(frame.blob));
    }
    return blobs;
  }

  // The new device's start with this code.
  void new_starts(std::string_view code) {
    context_.emplace(uuid(new_.link), uuid(alice), uuid(device_a2));
    base::SystemRandom random;
    auto started = chat_e2e::link_start(code, context_->view(), random);
    ASSERT_TRUE(started.ok());
    new_.handshake.emplace(std::move(started.value().handshake));
    post_as_new(started.value().message);
  }

  // The answer taken and the confirmation posted.
  void new_confirms() {
    const auto blobs = frames_for_new();
    ASSERT_EQ(blobs.size(), 1u);
    auto accepted = chat_e2e::link_answer_accept(std::move(*new_.handshake), blobs.front());
    new_.handshake.reset();
    ASSERT_TRUE(accepted.ok()) << accepted.error().text();
    new_.channel.emplace(std::move(accepted.value().channel));
    post_as_new(accepted.value().confirmation);
  }

  // Every frame of the old device opened in order: the key, pages, the end.
  void new_reads() {
    for (const crypto::Bytes& blob : frames_for_new()) {
      auto opened = chat_e2e::link_frame_open(*new_.channel, blob);
      ASSERT_TRUE(opened.ok()) << opened.error().text();
      if (std::holds_alternative<chat_e2e::LinkEnd>(opened.value())) {
        new_.ended = true;
        continue;
      }
      auto& message = std::get<chat_e2e::LinkMessage>(opened.value());
      if (auto* seed = std::get_if<chat_e2e::LinkAccountSeed>(&message)) {
        new_.account_key.emplace(std::move(seed->key));
        continue;
      }
      auto record = chat_e2e::moved_read(std::get<chat_e2e::LinkData>(message).data);
      ASSERT_TRUE(record.ok());
      new_.pages.push_back(std::get<chat_e2e::MovedPage>(std::move(record).value()));
    }
  }

  void new_sends(const chat_e2e::LinkMessage& message) {
    auto sealed = chat_e2e::link_frame_send(*new_.channel, message);
    ASSERT_TRUE(sealed.ok());
    post_as_new(sealed.value());
  }
  void new_joined(std::vector<std::string> chats) {
    new_sends(chat_e2e::LinkData{chat_e2e::moved_write(chat_e2e::MovedJoined{std::move(chats)})});
  }
  void new_join_done() { new_sends(chat_e2e::LinkJoinDone{}); }

  core::CoreResult<void> approve(std::string code, std::optional<std::string> words = std::nullopt,
                                 std::optional<std::string> link = std::nullopt) {
    std::optional<base::SecretString> typed;
    if (words) typed.emplace(*words);
    return run(e2e_link_approve(old_->engine, uuid(link ? *link : new_.link),
                                base::SecretString(code), std::move(typed)));
  }

  core::CoreResult<LinkOffer> offer(std::optional<std::string> words = std::nullopt) {
    std::optional<base::SecretString> typed;
    if (words) typed.emplace(*words);
    return run(e2e_link_offer(old_->engine, uuid(new_.link), std::move(typed)));
  }

  core::CoreResult<LinkPhase> step() {
    DeviceClient& held = client_of(*old_);
    return run(e2e_link_approve_step(*held.client, *held.port));
  }

  std::string phase_of(const core::CoreResult<LinkPhase>& phase) {
    if (!phase) return "error " + std::string(core::err_code(phase.error()));
    return std::string(link_phase_name(*phase));
  }

  core::CoreResult<void> abort() { return run(e2e_link_abort(old_->engine)); }

  // The whole opening: approval with the new device's code, its confirmation and the key taken.
  void through_the_key(std::string_view code = "246810") {
    new_starts(code);
    auto approved = approve(std::string(code));
    ASSERT_TRUE(approved.ok()) << core::err_code(approved.error());
    new_confirms();
    EXPECT_EQ(phase_of(step()), "confirmed");
    new_reads();
    ASSERT_TRUE(new_.account_key);
  }

  bool has_session() {
    return run([](E2eEngine& engine) -> boost::asio::awaitable<bool> {
      auto held = co_await engine.old_link.lock();
      co_return held.session().has_value();
    }(*old_->engine));
  }

  LinkProgress progress() {
    return old_->engine->link_progress.with([](LinkProgress& p) { return p; });
  }

  bool link_listed() {
    return keys.change([&](fake::KeyServiceState& state) {
      for (const auto& link : state.account(alice).links) {
        if (link.id == new_.link) return true;
      }
      return false;
    });
  }

  // A row of the approving device's local history; its id.
  std::string add_history_row(const std::string& chat, std::int64_t seq, std::size_t body_bytes,
                              std::string search_key = "hello") {
    core::NewStoredMessage row;
    row.id = fresh_id();
    row.conversation_id = uuid(chat);
    row.seq = seq;
    row.sender = "chat:" + alice + ":" + device_a1;
    row.created_at_ms = 1700000000000 + seq;
    row.body.assign(body_bytes, 0x41);
    row.search_key = std::move(search_key);
    const auto key = account_secret(*old_);
    core::LocalStore store = old_->engine->local_store();
    auto inserted = core::store_insert_message(store, uuid(alice), key, row);
    EXPECT_TRUE(inserted.ok() && *inserted);
    return row.id.to_string();
  }

  void hide_history_row(const std::string& id) {
    const auto key = account_secret(*old_);
    core::LocalStore store = old_->engine->local_store();
    auto hidden = store.with_connection(
        uuid(alice), key, [&](base::sqlite::Db& db) -> base::sqlite::SqlResult<void> {
          auto statement = db.prepare("UPDATE e2e_message SET hidden = 1 WHERE id = ?1");
          if (!statement) return core::fail(std::move(statement).error());
          statement->bind_text(1, id);
          auto stepped = statement->step();
          if (!stepped) return core::fail(std::move(stepped).error());
          return {};
        });
    ASSERT_TRUE(hidden.ok());
  }

  std::vector<std::uint8_t> account_secret(TestDevice& device) {
    return inspect(device, [](EngineState* state) {
      const auto bytes = state->account_secret.view();
      return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
    });
  }

  // The ids of the rows the new device received, in the order they came.
  std::vector<std::string> received_ids() const {
    std::vector<std::string> ids;
    for (const auto& page : new_.pages) {
      for (const auto& item : page.items) ids.push_back(item.id);
    }
    return ids;
  }

  std::string frames_path() const { return "v1/e2e/links/" + new_.link + "/frames"; }

  TestDevice* old_ = nullptr;
  ScriptedNewDevice new_;
  std::optional<LinkContextText> context_;
};

}  // namespace zelto::e2e::testing_support
