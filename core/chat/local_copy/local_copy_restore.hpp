#pragma once
// Reading the local copy back into the chat state at start, so the list and the recent history
// show before the server answers. Restored histories stay marked stale until the server has
// been asked again.

#include <boost/asio/awaitable.hpp>

#include "core/chat/client/chat_state.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/store/local_copy.hpp"

namespace zelto::chat {

// Loads `copy` into a state whose list is still empty: the signed-in person, the read-receipts
// setting, the rows, details and kept histories (a later entry of one id, or a later message of
// one `seq`, replacing an earlier one), each kept history marking its chat stale. A list that is
// already there came from the server or an earlier restore: then nothing changes and the answer
// is false. Under the core lock.
bool chat_restore_snapshot(ChatState& state, core::Snapshot copy);

// Puts the rows of the whole copy in place of those a head restore left (`restored_head`): a
// head row still as restored takes the whole copy's form, or goes when the whole copy lacks it;
// a head row changed or removed since stays so; every other row, detail and kept history of the
// whole copy comes in where the state has none. False, and nothing changed, when no head is
// waiting (the server's list came first). Under the core lock.
bool chat_restore_rest(ChatState& state, core::Snapshot whole);

// Takes the copy the session restore left pending (at most once) and restores it, marking the
// local copy changed; true then. It sends the page nothing: the page's snapshot, which the
// connection waits for after a restore, hands it the list once. A head restored keeps its rows
// in `restored_head` for the whole copy's read. Nothing pending, or a list
// already there: nothing is changed, the copy is gone and the answer is false.
boost::asio::awaitable<bool> chat_restore_local_copy(CoreClient& client);

// After a restore of the copy's head: reads the whole copy on the blocking pool and puts it in
// with `chat_restore_rest`; true when the list changed so, and the page is to be sent it. Once:
// a second call while it reads, or after, answers false. A copy that does not read leaves the
// head's rows for the server's list to replace.
boost::asio::awaitable<bool> chat_restore_local_copy_rest(CoreClient& client);

}  // namespace zelto::chat
