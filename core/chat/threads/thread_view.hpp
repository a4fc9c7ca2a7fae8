#pragma once
// The thread open in the page's thread panel: opening it on a first page, loading more replies
// in either direction, and closing it. Every change reaches the page as a `thread` event.
//
// Of overlapping opens and closes the latest call wins, not the latest answer: a page asked for
// before a later open or close, or before an open's page arrived, is dropped when it arrives.

#include <cstdint>
#include <optional>

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/records/draft.hpp"

namespace zelto::chat {

class CoreClient;

// Replies per page.
inline constexpr std::uint32_t thread_page_limit = 50;

struct ThreadOpened {
  std::optional<core::Draft> draft;  // as the first page carried it
  bool found = true;                 // a reply of the page has the asked `seq` (true without one)
};

// GET v1/messages/{root}/thread?limit=50[&around_seq]. The page becomes the open thread (emitting
// `thread` with every reply and `reset` true) unless a later open or close came meanwhile. A
// failure leaves the open thread as it was.
boost::asio::awaitable<core::CoreResult<ThreadOpened>> chat_open_thread(
    CoreClient& client, core::Uuid root_id, std::optional<std::int64_t> around_seq);

// The next page before the oldest (`older`) or after the newest loaded reply, merged in and sent
// as `thread` with `reset` false. Nothing is asked when the thread is not open or has nothing more
// that way; a page that comes back after the thread was closed or opened again is dropped.
boost::asio::awaitable<core::CoreResult<void>> chat_load_thread(CoreClient& client,
                                                                core::Uuid root_id, bool older);

// Forgets the open thread, if any; a page still on its way is dropped when it arrives.
void chat_close_thread(CoreClient& client);

}  // namespace zelto::chat
