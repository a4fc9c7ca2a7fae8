/*
 * Draws a fresh code for a link request that holds no frames yet, keeps it in the old device's
 * link slot, and answers it together with a QR image of the request's id and that code. The engine
 * is opened first; the key check, the frame check, the draw and the keeping then run inside one
 * authorised call, and the image is drawn last from the code that call returned.
 * link_old_take_frames later finds the code in the session and answers the new device's start with
 * it.
 */
#include "core/e2e/link/link_offer.hpp"

#include <utility>

#include "base/random.hpp"
#include "base/wiping_allocator.hpp"
#include "chat-e2e/formats/link_code.hpp"
#include "core/base/error_codes.hpp"
#include "core/e2e/engine_authorised.hpp"
#include "core/e2e/engine_errors.hpp"
#include "core/e2e/engine_open.hpp"
#include "core/e2e/link/link_request_ready.hpp"
#include "core/qr/qr_svg.hpp"

namespace zelto::e2e {

namespace {

constexpr std::string_view qr_prefix = "tolvana-link:1:";

boost::asio::awaitable<core::CoreResult<base::SecretString>> offer(
    E2eEngine& engine, base::SecretString token, core::Uuid link_id,
    std::optional<base::SecretString> words) {
  // The pointer looks into this coroutine's own parameter, which lives until the awaited call has
  // finished; null means that no words were given.
  auto readying = e2e_link_request_ready(engine, words ? &*words : nullptr, token.view(), link_id);
  auto ready = co_await std::move(readying);
  if (!ready) co_return core::fail(std::move(ready).error());
  // The device posted its own start: it shows its own code, which is typed in instead.
  if (!ready->frames.items.empty())
    co_return core::fail(core::err_from_code(core::codes::e2e_link_needs_code));

  base::SystemRandom random;
  auto code = chat_e2e::link_code_new(random);
  if (!code.ok()) co_return core::fail(e2e_error_to_core(code.error()));

  OldLinkSession session = old_link_session_for(engine, *ready);
  // The session gets a clone and the caller the original, so both hold the same digits. A set code
  // is also what makes the next frame be read as the device's start.
  session.code.emplace(code.value().clone());
  co_await old_link_keep(engine, std::move(session));
  co_return std::move(code).value();
}

}  // namespace

base::SecretString link_offer_qr_content(core::Uuid link_id, std::string_view code) {
  base::WipingString content(qr_prefix);
  content += link_id.to_string();
  content += ':';
  content += code;
  return base::SecretString(content);
}

boost::asio::awaitable<core::CoreResult<LinkOffer>> e2e_link_offer(
    std::shared_ptr<E2eEngine> engine, core::Uuid link_id,
    std::optional<base::SecretString> words) {
  auto opening = e2e_engine_open(engine);
  if (auto opened = co_await std::move(opening); !opened) {
    co_return core::fail(std::move(opened).error());
  }
  E2eEngine& held = *engine;
  auto start = [&held, link_id, words = std::move(words)](const base::SecretString& token) mutable {
    return offer(held, token.clone(), link_id, std::move(words));
  };
  auto offering = e2e_authorised(held.session(), std::move(start));
  auto code = co_await std::move(offering);
  if (!code) co_return core::fail(std::move(code).error());

  const base::SecretString content = link_offer_qr_content(link_id, code->view());
  auto qr = core::qr_svg_data_uri(content.view());
  if (!qr) co_return core::fail(std::move(qr).error());
  co_return LinkOffer{link_id, std::move(code).value(), std::move(qr).value()};
}

}  // namespace zelto::e2e
