#pragma once
// The new device writes each history page the old device sends into the account's local
// encrypted history, a page at a time, so that a page is either all there or not at all.

#include <boost/asio/awaitable.hpp>

#include "chat-e2e/formats/link_moved.hpp"
#include "core/base/error.hpp"
#include "core/e2e/e2e_engine.hpp"
#include "core/e2e/link_session.hpp"

namespace zelto::e2e {

// Checks the whole page first ("e2e.link_broken" for more than 5000 items or a kept item without
// a readable body), then under the engine lock inserts its rows in page order in one
// transaction; a row already stored, or lying in a range this device cleared, is skipped. Every
// item counts in `moved_done` (saturating), and `moved_total` rises to the page's total. Errors:
// "client.wrong_state" without an open state; "e2e.local" for the store, nothing of the page
// kept.
boost::asio::awaitable<core::CoreResult<void>> e2e_link_store_page(NewLinkSession& session,
                                                                   E2eEngine& engine,
                                                                   chat_e2e::MovedPage page);

}  // namespace zelto::e2e
