#pragma once
// What a connection attempt does with the session before it asks for a ticket: the local copy
// the restore left (handed to the page before any request goes out), the confirmation of an
// unconfirmed record, the person's own id in the chat state and the sweep of other accounts'
// cached files.

#include <boost/asio/awaitable.hpp>

namespace zelto::chat {

class CoreClient;

// False when confirming the record ended the session; any other failure of the confirmation is
// passed over. The sweep keeps the kept accounts of the stored session (none when it cannot be
// read) and the person signed in.
boost::asio::awaitable<bool> realtime_prepare_session(CoreClient& client);

}  // namespace zelto::chat
