#pragma once
// Bringing the conversation list in step with the server, whose list is the truth: the whole
// table of rows is replaced by the server's, the page is told, chats the server no longer lists
// are forgotten (only when the list is short enough to be complete), cleared histories are
// applied and the catch-up of chats whose revision moved is started.

#include <cstddef>
#include <string>

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/chat/client/core_client.hpp"

namespace zelto::chat {

// A list of this many rows or more may be cut short by the server, so it forgets nothing.
inline constexpr std::size_t list_complete_below_rows = 500;

// Whether a list the server answers row for row as held goes to the page again. The load after
// each hello leaves it out once the page has the list: at 10,000 chats it is some 8 MB of text
// for the page to read again, and what reading it leaves behind stays with the page's process.
// A refresh that corrects the page (after a refused change of its own) always sends it.
enum class SameList { sent_again, left_out };

// GET v1/conversations through the authorised call. On failure nothing has changed and nothing
// was emitted; the refresh logs nothing itself.
boost::asio::awaitable<core::CoreResult<void>> chat_refresh_list(
    CoreClient& client, SameList same = SameList::sent_again);

// For background callers: refreshes and, on failure, logs `failure_text` with the error code.
boost::asio::awaitable<void> chat_refresh_list_logged(CoreClient& client, std::string failure_text);

}  // namespace zelto::chat
