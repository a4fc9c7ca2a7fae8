#include "core/e2e/link/link_approve.hpp"

#include <utility>

#include "base/random.hpp"
#include "chat-e2e/formats/link_code.hpp"
#include "chat-e2e/formats/link_handshake.hpp"
#include "core/base/error_codes.hpp"
#include "core/e2e/engine_authorised.hpp"
#include "core/e2e/engine_errors.hpp"
#include "core/e2e/engine_open.hpp"
#include "core/e2e/link/link_account_key.hpp"
#include "core/e2e/link/link_context_text.hpp"
#include "core/e2e/link/link_requests.hpp"
#include "core/e2e/link_relay.hpp"

namespace zelto::e2e {

namespace {

core::Unexpected<core::CoreError> coded(std::string_view code) {
  return core::fail(core::err_from_code(code));
}

boost::asio::awaitable<core::CoreResult<void>> approve(E2eEngine& engine, base::SecretString token,
                                                       core::Uuid link_id, base::SecretString code,
                                                       std::optional<base::SecretString> words) {
  auto readying = e2e_link_key_ready(engine, words ? &*words : nullptr, token.view());
  auto user_id = co_await std::move(readying);
  if (!user_id) co_return core::fail(std::move(user_id).error());
  const core::ApiClient& api = engine.api();

  auto looking = e2e_link_request_open(api, token.view(), link_id);
  auto link = co_await std::move(looking);
  if (!link) co_return core::fail(std::move(link).error());
  auto fetching = api_e2e_link_frames(api, token.view(), link_id, 0);
  auto frames = co_await std::move(fetching);
  if (!frames) co_return core::fail(std::move(frames).error());
  // The new device has not posted its start yet.
  if (frames->items.empty()) co_return coded(core::codes::e2e_link_not_found);
  LinkFrame& start = frames->items.front();

  auto normalised = chat_e2e::link_code_normalise(code.view());
  if (!normalised.ok()) co_return coded(core::codes::e2e_link_code_format);
  const LinkContextText context(link_id, *user_id, link->new_device_id);
  base::SystemRandom random;
  auto answered =
      chat_e2e::link_answer(normalised.value().view(), context.view(), start.blob, random);
  if (!answered.ok()) co_return core::fail(e2e_error_to_core(answered.error()));

  auto posting = api_e2e_link_post_frame(api, token.view(), link_id, answered.value().message);
  if (auto posted = co_await std::move(posting); !posted) {
    co_return core::fail(std::move(posted).error());
  }

  link_progress_set(engine, 0, 0);
  OldLinkSession session;
  session.last_progress_at = engine.clock().steady_now();
  session.link_id = link_id;
  session.new_device_id = link->new_device_id;
  session.user_id = *user_id;
  session.keys.emplace(std::move(answered.value().keys));
  session.last_blob = std::move(start.blob);
  session.after_seq = start.seq;
  auto locking = engine.old_link.lock();
  auto held = co_await std::move(locking);
  held.session() = std::move(session);
  co_return core::CoreResult<void>{};
}

}  // namespace

boost::asio::awaitable<core::CoreResult<void>> e2e_link_approve(
    std::shared_ptr<E2eEngine> engine, core::Uuid link_id, base::SecretString code,
    std::optional<base::SecretString> words) {
  auto opening = e2e_engine_open(engine);
  if (auto opened = co_await std::move(opening); !opened) {
    co_return core::fail(std::move(opened).error());
  }
  E2eEngine& held = *engine;
  auto start = [&held, link_id, code = std::move(code),
                words = std::move(words)](const base::SecretString& token) mutable {
    return approve(held, token.clone(), link_id, std::move(code), std::move(words));
  };
  auto approving = e2e_authorised(held.session(), std::move(start));
  co_return co_await std::move(approving);
}

}  // namespace zelto::e2e
