#pragma once
// The call requests that the chat's background work makes: checking a call after a reconnect and
// telling the server that this device rings. They need only the session, so the calls sit below
// the chat client, which holds their state.

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <memory>

#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/records/call_info.hpp"
#include "core/session/account_session.hpp"

namespace zelto::chat {

// GET v1/calls/{id} through the authorised call.
boost::asio::awaitable<core::CoreResult<core::CallInfo>> calls_fetch(core::AccountSession& session,
                                                                     core::Uuid call_id);

// Starts, without waiting, POST v1/calls/{id}/ringing; a failure is only logged. The task keeps
// its own reference to the session.
void calls_report_ringing(const boost::asio::any_io_executor& executor,
                          std::shared_ptr<core::AccountSession> session, core::Uuid call_id);

}  // namespace zelto::chat
