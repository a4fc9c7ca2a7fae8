#pragma once
// The call requests of the chat core, each one authorised call with the session's token (a
// session-ending 401 ends the session), its answer read whole as the record named.

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <memory>
#include <vector>

#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/records/call_info.hpp"
#include "core/records/call_records.hpp"
#include "core/records/call_source.hpp"
#include "core/session/account_session.hpp"

namespace zelto::chat {

// GET v1/calls/{id}.
boost::asio::awaitable<core::CoreResult<core::CallInfo>> calls_fetch(core::AccountSession& session,
                                                                     core::Uuid call_id);

// Starts, without waiting, POST v1/calls/{id}/ringing; a failure is only logged. The task keeps
// its own reference to the session.
void calls_report_ringing(const boost::asio::any_io_executor& executor,
                          std::shared_ptr<core::AccountSession> session, core::Uuid call_id);

// POST v1/calls, with "group":true for a group start.
boost::asio::awaitable<core::CoreResult<core::CallJoined>> api_call_start(
    core::AccountSession& session, core::Uuid conversation_id, bool video, bool group);
// POST v1/calls/{id}/join: without a body, or with {"group":true} for a group join.
boost::asio::awaitable<core::CoreResult<core::CallJoined>> api_call_join(
    core::AccountSession& session, core::Uuid call_id, bool group);
// POST v1/calls/{id}/leave and .../decline, without a body.
boost::asio::awaitable<core::CoreResult<core::CallInfo>> api_call_leave(
    core::AccountSession& session, core::Uuid call_id);
boost::asio::awaitable<core::CoreResult<core::CallInfo>> api_call_decline(
    core::AccountSession& session, core::Uuid call_id);
// POST v1/calls/{id}/participants/{user}/mute with its sources, and .../remove without a body.
boost::asio::awaitable<core::CoreResult<core::CallInfo>> api_call_mute(
    core::AccountSession& session, core::Uuid call_id, core::Uuid user_id,
    std::vector<core::CallSource> sources);
boost::asio::awaitable<core::CoreResult<core::CallInfo>> api_call_remove(
    core::AccountSession& session, core::Uuid call_id, core::Uuid user_id);
// GET v1/conversations/{id}/call.
boost::asio::awaitable<core::CoreResult<core::Live>> api_call_live(core::AccountSession& session,
                                                                   core::Uuid conversation_id);

}  // namespace zelto::chat
