#pragma once
// The history sending of the old device of a link: the local encrypted history, newest first, in
// pages of at most 5000 rows and about 192 KiB of JSON, sealed into the link's channel and
// posted through the relay, then the end frame; at most 8 turns in one step.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include <boost/asio/awaitable.hpp>

#include "chat-e2e/formats/link_moved.hpp"
#include "core/base/error.hpp"
#include "core/e2e/e2e_engine.hpp"
#include "core/e2e/link_session.hpp"

namespace zelto::e2e {

constexpr std::size_t link_page_max_rows = 5000;
constexpr std::uint64_t link_page_max_estimate = 0x30000;  // 196,608
constexpr int link_history_turns = 8;

// A row's share of a page's JSON: 160, the sender's and the search key's bytes, and the body at
// four thirds of its length (its base64).
std::uint64_t link_row_estimate(const LinkUnsentRow& row);

// The rows of the next page taken from the front of the unsent rows: the first always, each
// further one while the page holds fewer than the most rows and the estimate stays within its
// bound. `moved_done` counts them (saturating).
chat_e2e::MovedPage link_page_take(OldLinkSession& session);

// One step's sending, on the held session in the stages `sending` and `end_queued`: `done` once
// the end frame is posted, `partial` when the request is gone or nothing was posted for longer
// than the silence limit, else `moving`. A post without the server's answer, or with a 429 or a
// status outside 400 to 499, only logs "a page was not posted yet"; another refusal is the
// failure, as are a read of the history ("e2e.local"), a seal, and a due frame without a channel
// ("client.wrong_state").
boost::asio::awaitable<core::CoreResult<LinkPhase>> e2e_link_history_page(E2eEngine& engine,
                                                                          std::string_view token,
                                                                          OldLinkSession& session);

}  // namespace zelto::e2e
