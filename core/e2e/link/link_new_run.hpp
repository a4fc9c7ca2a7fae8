#pragma once
// One step of the new device's link, the page's poll: what waits in the queue posted, the old
// device's new frames fetched and handled in order (its answer to the key exchange, the account
// key, the history pages, the end), and the phase the page shows answered.

#include <boost/asio/awaitable.hpp>

#include "base/secret.hpp"
#include "core/base/error.hpp"
#include "core/e2e/e2e_engine.hpp"
#include "core/e2e/link_session.hpp"

namespace zelto::e2e {

// Holds `new_link` for the whole step; an empty slot answers `ended` at once. Answers
// `joining` once the account key is kept (the caller joins the chats), `moving` while the
// history comes, and ends the session at `done`, `partial`, `wrong_code`, `ended` or a failure:
// the link deleted on the server except at `ended`, the inbox hold cleared when the key had
// come. After the key, every failure is logged ("the history did not all come over") and
// answered `partial`. The progress is published at the end of every step that found a session.
boost::asio::awaitable<core::CoreResult<LinkPhase>> e2e_link_new_run(E2eEngine& engine,
                                                                     base::SecretString token);

}  // namespace zelto::e2e
