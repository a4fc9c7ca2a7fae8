#pragma once
// A computer of Alice's without the account key, linked through the fake key service's relay to
// a scripted old computer of hers: the old side is made of the link formats alone (the answer,
// the confirmation's check, sealed frames of the account key, history pages and the end) and
// posts to the relay as her other device.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "chat-e2e/formats/link_channel.hpp"
#include "chat-e2e/formats/link_handshake.hpp"
#include "chat-e2e/formats/link_message.hpp"
#include "chat-e2e/formats/link_moved.hpp"
#include "core/e2e/link/link_begin.hpp"
#include "core/e2e/link/link_cancel.hpp"
#include "core/e2e/link/link_context_text.hpp"
#include "core/e2e/link/link_moved.hpp"
#include "core/e2e/link/link_step.hpp"
#include "core/e2e/link_relay.hpp"
#include "tests/engine/engine_client_fixture.hpp"

namespace zelto::e2e::testing_support {

inline constexpr std::string_view old_token = "old-computer-token";

// Alice's old computer as the relay sees it: what it read so far and the keys it made.
struct OldComputer {
  core::Uuid link_id;
  std::int64_t after = 0;
  std::optional<chat_e2e::LinkKeys> keys;
  std::optional<chat_e2e::LinkChannel> channel;
};

class NewDeviceLinkTest : public EngineClientTest {
 protected:
  void SetUp() override {
    EngineClientTest::SetUp();
    keys.add_session(std::string(old_token), alice, device_a1);
    keys.set_account_key(alice, b64(account_key_of(alice).public_key));
    fresh_ = &device(alice, device_a2, false);
  }

  TestDevice& fresh() { return *fresh_; }

  core::CoreResult<LinkBegun> begin() { return run(e2e_link_begin(fresh().engine, *random)); }
  core::CoreResult<LinkPhase> step() {
    DeviceClient& held = client_of(fresh());
    return run(e2e_link_step(*held.client, *held.port));
  }
  core::CoreResult<bool> cancel() {
    DeviceClient& held = client_of(fresh());
    return run(e2e_link_cancel(*held.client, *held.port));
  }
  LinkProgress moved() { return run(e2e_link_moved(fresh().engine)).value(); }

  // Begun, and the old computer ready to answer it.
  OldComputer begun(std::string* code_out = nullptr) {
    auto link = begin();
    EXPECT_TRUE(link.ok()) << core::err_code(link.error());
    if (code_out && link) *code_out = std::string(link->code.view());
    OldComputer old;
    if (link) old.link_id = link->link_id;
    return old;
  }

  // The new computer's frames the old one has not read yet.
  std::vector<crypto::Bytes> old_fetch(OldComputer& old) {
    auto frames = run(api_e2e_link_frames(*api(), old_token, old.link_id, old.after));
    EXPECT_TRUE(frames.ok()) << core::err_code(frames.error());
    std::vector<crypto::Bytes> blobs;
    if (!frames) return blobs;
    for (LinkFrame& frame : frames->items) {
      old.after = frame.seq;
      blobs.push_back(std::move(frame.blob));
    }
    return blobs;
  }

  void old_post(OldComputer& old, crypto::BytesView blob) {
    auto posted = run(api_e2e_link_post_frame(*api(), old_token, old.link_id, blob));
    EXPECT_TRUE(posted.ok()) << core::err_code(posted.error());
  }

  // The old computer reads the start and posts its answer, made with `code`.
  void old_answer(OldComputer& old, std::string_view code) {
    const std::vector<crypto::Bytes> start = old_fetch(old);
    ASSERT_EQ(start.size(), 1u);
    const LinkContextText context(old.link_id, uuid(alice), uuid(device_a2));
    auto answered = chat_e2e::link_answer(code, context.view(), start[0], *random);
    ASSERT_TRUE(answered.ok());
    old.keys.emplace(std::move(answered.value().keys));
    old_post(old, answered.value().message);
  }

  // The old computer checks the new one's confirmation and has its channel.
  void old_confirm(OldComputer& old) {
    const std::vector<crypto::Bytes> confirmation = old_fetch(old);
    ASSERT_EQ(confirmation.size(), 1u);
    auto channel = chat_e2e::link_confirmation_check(std::move(*old.keys), confirmation[0]);
    old.keys.reset();
    ASSERT_TRUE(channel.ok());
    old.channel.emplace(std::move(channel).value());
  }

  crypto::Bytes old_seal(OldComputer& old, const chat_e2e::LinkMessage& message) {
    auto sealed = chat_e2e::link_frame_send(*old.channel, message);
    EXPECT_TRUE(sealed.ok());
    return sealed.ok() ? std::move(sealed).value() : crypto::Bytes{};
  }
  crypto::Bytes old_seed_frame(OldComputer& old, const chat_e2e::AccountKey& key) {
    auto copy = chat_e2e::account_key_from_seed(key.seed);
    return old_seal(old, chat_e2e::LinkMessage{chat_e2e::LinkAccountSeed{std::move(copy).value()}});
  }
  crypto::Bytes old_page_frame(OldComputer& old, const chat_e2e::MovedPage& page) {
    return old_seal(old, chat_e2e::LinkMessage{
                             chat_e2e::LinkData{chat_e2e::moved_write(chat_e2e::Moved{page})}});
  }
  crypto::Bytes old_end_frame(OldComputer& old) {
    auto sealed = chat_e2e::link_frame_seal(*old.channel, chat_e2e::link_frame_end, {});
    EXPECT_TRUE(sealed.ok());
    return sealed.ok() ? std::move(sealed).value() : crypto::Bytes{};
  }

  // The link up to "confirmed": begun, answered with the right code, confirmed.
  OldComputer confirmed() {
    std::string code;
    OldComputer old = begun(&code);
    old_answer(old, code);
    auto phase = step();
    EXPECT_TRUE(phase.ok() && *phase == LinkPhase::confirmed);
    old_confirm(old);
    return old;
  }

  // On to "moving": the account key sent and taken, the chats joined and the join announced.
  OldComputer moving() {
    OldComputer old = confirmed();
    old_post(old, old_seed_frame(old, account_key_of(alice)));
    auto phase = step();
    EXPECT_TRUE(phase.ok() && *phase == LinkPhase::moving)
        << (phase ? std::string(link_phase_name(*phase))
                  : std::string(core::err_code(phase.error())));
    // The join record and the join notice.
    EXPECT_EQ(old_fetch(old).size(), 2u);
    return old;
  }

  // Whether the session is still in `new_link`.
  bool has_session() {
    return run([](E2eEngine& engine) -> boost::asio::awaitable<bool> {
      auto held = co_await engine.new_link.lock();
      co_return held.session().has_value();
    }(*fresh().engine));
  }
  std::optional<core::Clock::steady_time> hold() {
    return fresh().engine->inbox_hold_until.with(
        [](const std::optional<core::Clock::steady_time>& until) { return until; });
  }

  std::size_t deletes_of(const OldComputer& old) const {
    return server.requests_to("DELETE", "/v1/e2e/links/" + old.link_id.to_string()).size();
  }

  // The account's stored history rows, as (id, body present) in insertion order.
  std::vector<std::pair<std::string, bool>> history_rows() {
    const auto account = run(core::session_open_account(*fresh().session));
    std::vector<std::pair<std::string, bool>> rows;
    if (!account) return rows;
    core::LocalStore store = fresh().engine->local_store();
    auto read = store.with_connection(
        account->user, account->key.view(),
        [&](base::sqlite::Db& db) -> base::sqlite::SqlResult<void> {
          auto statement = db.prepare("SELECT id, body IS NOT NULL FROM e2e_message ORDER BY n");
          if (!statement) return base::fail(std::move(statement).error());
          while (true) {
            auto row = statement->step();
            if (!row) return base::fail(std::move(row).error());
            if (!*row) break;
            rows.emplace_back(statement->column_text(0), statement->column_int(1) != 0);
          }
          return {};
        });
    EXPECT_TRUE(read.ok());
    return rows;
  }

  // Runs SQL on the account's history connection (a cleared range, a trigger of the test's).
  void history_exec(const std::string& sql) {
    const auto account = run(core::session_open_account(*fresh().session));
    ASSERT_TRUE(account.has_value());
    core::LocalStore store = fresh().engine->local_store();
    auto done = store.with_connection(account->user, account->key.view(),
                                      [&](base::sqlite::Db& db) { return db.exec(sql); });
    ASSERT_TRUE(done.ok());
  }

  static chat_e2e::MovedMessage item(const std::string& id, std::int64_t seq,
                                     const std::string& chat, std::string body_text = "hello") {
    chat_e2e::MovedMessage message;
    message.id = id;
    message.conversation_id = chat;
    message.seq = seq;
    message.sender = alice;
    message.created_at_ms = 1700000000000 + seq;
    const std::string encoded = core::base64_encode(crypto::BytesView(
        reinterpret_cast<const std::uint8_t*>(body_text.data()), body_text.size()));
    message.body.emplace(encoded.data(), encoded.size());
    message.search_key = base::WipingString(body_text.data(), body_text.size());
    return message;
  }

  static chat_e2e::MovedPage page_of(std::uint64_t total,
                                     std::vector<chat_e2e::MovedMessage> items) {
    chat_e2e::MovedPage page;
    page.total = total;
    for (auto& message : items) page.items.push_back(std::move(message));
    return page;
  }

 private:
  TestDevice* fresh_ = nullptr;
};

}  // namespace zelto::e2e::testing_support
