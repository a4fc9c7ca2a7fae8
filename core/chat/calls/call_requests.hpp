#pragma once
// The call requests that the chat's background work makes: checking a call after a reconnect and
// telling the server that this device rings.

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <memory>

#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/records/call_info.hpp"

namespace zelto::chat {

class CoreClient;

// GET v1/calls/{id} through the authorised call.
boost::asio::awaitable<core::CoreResult<core::CallInfo>> calls_fetch(CoreClient& client,
                                                                     core::Uuid call_id);

// Starts, without waiting, POST v1/calls/{id}/ringing; a failure is only logged. The task keeps
// its own reference to the client.
void calls_report_ringing(const boost::asio::any_io_executor& executor,
                          std::shared_ptr<CoreClient> client, core::Uuid call_id);

}  // namespace zelto::chat
