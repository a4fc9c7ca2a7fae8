/*
 * Sends the old device's history through one queue: when it is empty, a sealed page goes in, or
 * the end frame once no rows are left, and the queue is then posted. Rows are read from the store
 * when none are left unsent, so the history is taken in by parts. The stage, the unsent rows and
 * the queued frames live in the session, so the next step goes on where this one stopped.
 */
#include "core/e2e/link/link_history_page.hpp"

#include <limits>
#include <utility>

#include "chat-e2e/formats/link_channel.hpp"
#include "chat-e2e/formats/link_history_item.hpp"
#include "core/base/error_codes.hpp"
#include "core/base/log.hpp"
#include "core/e2e/engine_errors.hpp"
#include "core/e2e/link/link_history_rows.hpp"

namespace zelto::e2e {

namespace {

constexpr std::string_view log_target = "e2e";

// The test is made on `max - a`, which cannot wrap: with a at max - 1 and b at 2, 2 > 1 gives max
// instead of 0.
std::uint64_t add_saturating(std::uint64_t a, std::uint64_t b) {
  return b > std::numeric_limits<std::uint64_t>::max() - a
             ? std::numeric_limits<std::uint64_t>::max()
             : a + b;
}

// The next page sealed onto the end of the queue.
core::CoreResult<void> queue_page(OldLinkSession& session) {
  chat_e2e::MovedPage page = link_page_take(session);
  if (!session.channel) return core::fail(core::CoreError::wrong_state());
  // The clear JSON is wiped when the message goes, sealed or not.
  const chat_e2e::LinkMessage message{
      chat_e2e::LinkData{chat_e2e::moved_write(chat_e2e::Moved{std::move(page)})}};
  auto sealed = chat_e2e::link_frame_send(*session.channel, message);
  if (!sealed.ok()) return core::fail(e2e_error_to_core(sealed.error()));
  session.outgoing.push_back(std::move(sealed).value());
  return {};
}

core::CoreResult<void> queue_end(OldLinkSession& session) {
  session.stage = OldLinkStage::end_queued;
  if (!session.channel) return core::fail(core::CoreError::wrong_state());
  auto sealed = chat_e2e::link_frame_seal(*session.channel, chat_e2e::link_frame_end, {});
  if (!sealed.ok()) return core::fail(e2e_error_to_core(sealed.error()));
  session.outgoing.push_back(std::move(sealed).value());
  return {};
}

// A refusal that waiting will not mend: an answer of the server in 400 to 499 other than 429.
bool refused_for_good(const core::CoreError& error) {
  // 404 counts as a refusal; 429, 503 and an error that carries no server status do not.
  const auto* api = error.get_if<core::CoreError::Api>();
  return api && api->status >= 400 && api->status <= 499 && api->status != 429;
}

}  // namespace

std::uint64_t link_row_estimate(const LinkUnsentRow& row) {
  std::uint64_t estimate = 160 + row.sender.size() + row.search_key.size();
  // Multiplied before it is divided: a 300-byte body counts 400, and with a 36-byte sender and no
  // search key the row comes to 596.
  if (row.body) estimate += static_cast<std::uint64_t>(row.body->size()) * 4 / 3;
  return estimate;
}

chat_e2e::MovedPage link_page_take(OldLinkSession& session) {
  chat_e2e::MovedPage page;
  page.total = session.moved_total;
  std::uint64_t estimate = 0;
  while (!session.unsent_rows.empty()) {
    const LinkUnsentRow& row = session.unsent_rows.front();
    const std::uint64_t share = link_row_estimate(row);
    // An empty page takes its first row whatever its size, or a row above the bound would stay at
    // the front for good. At an estimate of 196,000 a row of 596 still fits (196,596); another one
    // does not.
    if (!page.items.empty() &&
        (page.items.size() >= link_page_max_rows || estimate + share > link_page_max_estimate)) {
      break;
    }
    estimate += share;
    chat_e2e::LinkHistoryRow columns{row.id,      row.conversation_id, row.seq,
                                     row.sender,  row.created_at_ms,   std::nullopt,
                                     row.deleted, row.changed_seq};
    if (row.body) columns.body = crypto::BytesView(row.body->data(), row.body->size());
    page.items.push_back(chat_e2e::link_history_item_from_row(columns, row.search_key));
    // `row` refers into the queue, so it is dropped after its item is built.
    session.unsent_rows.pop_front();
  }
  session.moved_done = add_saturating(session.moved_done, page.items.size());
  return page;
}

boost::asio::awaitable<core::CoreResult<LinkPhase>> e2e_link_history_page(E2eEngine& engine,
                                                                          std::string_view token,
                                                                          OldLinkSession& session) {
  for (int turn = 0; turn < link_history_turns; ++turn) {
    if (session.outgoing.empty()) {
      if (session.stage == OldLinkStage::end_queued) co_return LinkPhase::done;
      if (session.unsent_rows.empty() && !session.history_read) {
        auto reading = link_history_read_more(engine, session);
        if (auto read = co_await std::move(reading); !read) {
          co_return core::fail(std::move(read).error());
        }
      }
      auto queued = session.unsent_rows.empty() ? queue_end(session) : queue_page(session);
      if (!queued) co_return core::fail(std::move(queued).error());
    }

    auto posting = e2e_link_post_queued(engine.api(), token, session.link_id, session.outgoing);
    auto posted = co_await std::move(posting);
    if (!posted) {
      const core::CoreError& error = posted.error();
      // Asked before the 4xx rule, so that a request that is gone ends the move as `partial` and
      // not as a failure.
      if (core::err_code(error) == core::codes::e2e_link_not_found) co_return LinkPhase::partial;
      if (refused_for_good(error)) co_return core::fail(std::move(posted).error());
      core::log::info(log_target, "a page was not posted yet", {{"code", core::err_code(error)}});
      break;
    }
    // False ends the turns too and does not count as progress, so the silence limit keeps running.
    if (!*posted) break;
    session.last_progress_at = engine.clock().steady_now();
  }
  // The last turn may have posted the end frame; without this test the step would not answer
  // `done` for it.
  if (session.outgoing.empty() && session.stage == OldLinkStage::end_queued) {
    co_return LinkPhase::done;
  }
  co_return link_silence_phase(engine.clock(), session.last_progress_at);
}

}  // namespace zelto::e2e
