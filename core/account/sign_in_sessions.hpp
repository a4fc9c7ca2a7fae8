#pragma once
// The devices on which the person is signed in, and signing one of them out. Each call asks
// the server again; nothing is kept here.

#include <boost/asio/awaitable.hpp>
#include <vector>

#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/records/session_records.hpp"
#include "core/session/account_session.hpp"

namespace zelto::core {

// GET v1/auth/sessions, in the server's order, this computer's session included.
boost::asio::awaitable<CoreResult<std::vector<Session>>> security_sessions(AccountSession& session);

// DELETE v1/auth/sessions/<id in lower-case hyphenated form>. Signing this computer's own
// session out ends it here by the authorised-call rule, at this or a later request.
boost::asio::awaitable<CoreResult<void>> security_revoke(AccountSession& session,
                                                         const Uuid& session_id);

}  // namespace zelto::core
