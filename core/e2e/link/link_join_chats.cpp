/*
 * Joins the new device to the account's encrypted chats and announces the result over the link.
 * The refreshed chat list gives the ids, an authorised call rejoins them under the engine lock,
 * and the encryption state then tells which ones worked. The announcement goes through the
 * session's channel and outgoing queue, which `e2e_link_new_run` shares and goes on posting from.
 */
#include "core/e2e/link/link_join_chats.hpp"

#include <string>
#include <utility>
#include <vector>

#include "chat-e2e/formats/link_channel.hpp"
#include "chat-e2e/formats/link_message.hpp"
#include "chat-e2e/formats/link_moved.hpp"
#include "core/base/log.hpp"
#include "core/chat/encryption/chat_encryption.hpp"
#include "core/chat/list/list_refresh.hpp"
#include "core/e2e/chat_group_sync.hpp"
#include "core/e2e/engine_authorised.hpp"
#include "core/e2e/engine_errors.hpp"
#include "core/e2e/link/link_joined_chats.hpp"

namespace zelto::e2e {

namespace {

constexpr std::string_view log_target = "e2e";

// The join record, then the join notice, sealed in that order; nothing when either fails.
core::CoreResult<LinkFrameQueue> seal_join_notice(chat_e2e::LinkChannel& channel,
                                                  const std::vector<core::Uuid>& joined) {
  // Both frames are collected here first, so the session's queue cannot end up with a record that
  // lacks its notice.
  chat_e2e::MovedJoined record;
  for (const core::Uuid& chat_id : joined) record.chats.push_back(chat_id.to_string());
  chat_e2e::LinkData data{chat_e2e::moved_write(chat_e2e::Moved{std::move(record)})};
  auto joined_frame = chat_e2e::link_frame_send(channel, chat_e2e::LinkMessage{std::move(data)});
  if (!joined_frame.ok()) return core::fail(e2e_error_to_core(joined_frame.error()));
  auto done_frame =
      chat_e2e::link_frame_send(channel, chat_e2e::LinkMessage{chat_e2e::LinkJoinDone{}});
  if (!done_frame.ok()) return core::fail(e2e_error_to_core(done_frame.error()));
  LinkFrameQueue frames;
  frames.push_back(std::move(joined_frame).value());
  frames.push_back(std::move(done_frame).value());
  return frames;
}

// Token and chats are taken by value, so the coroutine owns them across its waits.
boost::asio::awaitable<core::CoreResult<void>> join_held(E2eEngine& engine,
                                                         base::SecretString token,
                                                         std::vector<core::Uuid> chats) {
  // `new_link` is taken before the engine lock, as in `e2e_link_new_run`; the opposite order could
  // leave the two waiting for each other.
  auto held = co_await engine.new_link.lock();
  std::vector<core::Uuid> joined;
  {
    // The block lets the engine lock go before the frames are sealed and posted.
    EngineGuard guard = co_await e2e_engine_lock(engine);
    EngineState* state = guard.state();
    if (!state) co_return core::fail(core::CoreError::wrong_state());
    auto rejoining = e2e_rejoin_chat(engine, *state, token.view(), chats);
    co_await std::move(rejoining);
    // Asked of the encryption state after the rejoin: if two of five chats fail to join, three are
    // announced.
    joined = e2e_link_joined_chats(chats, state->client);
  }

  std::optional<NewLinkSession>& session = held.session();
  // Without a key there is nothing to announce, and a moving session has announced already; the
  // chats have been rejoined in either case.
  if (!session || !session->has_key || session->moving) co_return core::CoreResult<void>{};
  if (!session->channel) co_return core::fail(core::CoreError::wrong_state());
  auto frames = seal_join_notice(*session->channel, joined);
  if (!frames) co_return core::fail(std::move(frames).error());
  for (crypto::Bytes& frame : *frames) session->outgoing.push_back(std::move(frame));
  // Set before the post, because `e2e_link_new_run` posts queued frames for a moving session:
  // after a failed post here, the next step tries them again.
  session->moving = true;
  session->last_progress_at = engine.clock().steady_now();

  auto posting =
      e2e_link_post_queued(engine.api(), token.view(), session->link_id, session->outgoing);
  if (auto posted = co_await std::move(posting); !posted) {
    core::log::info(log_target, "the join was not announced yet",
                    {{"error", core::err_code(posted.error())}});
  }
  co_return core::CoreResult<void>{};
}

}  // namespace

boost::asio::awaitable<core::CoreResult<void>> e2e_link_join_chats(chat::CoreClient& client,
                                                                   E2eEngine& engine) {
  auto refreshing = chat::chat_refresh_list(client);
  if (auto refreshed = co_await std::move(refreshing); !refreshed) {
    co_return core::fail(std::move(refreshed).error());
  }
  // Taken after the refresh, so that chats new to the list are joined too.
  std::vector<core::Uuid> chats = chat::e2e_chat_encrypted_ids(client);
  auto start = [&engine, chats = std::move(chats)](const base::SecretString& token) mutable {
    return join_held(engine, token.clone(), std::move(chats));
  };
  auto joining = e2e_authorised(client.session(), std::move(start));
  co_return co_await std::move(joining);
}

}  // namespace zelto::e2e
