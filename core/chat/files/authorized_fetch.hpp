#pragma once
// A GET from the transfer client as an authorised call: with the session's token, a
// session-ending answer ends the session and any other answer of the server stamps the last
// contact. The body streams into the sink; an answer other than a success is an error.

#include <boost/asio/awaitable.hpp>
#include <string>

#include "core/base/error.hpp"
#include "core/net/http_client.hpp"
#include "core/session/account_session.hpp"

namespace zelto::chat {

boost::asio::awaitable<core::CoreResult<core::HttpResponse>> files_authorized_fetch(
    core::AccountSession& session, std::string path, core::HttpAnswerSink sink);

}  // namespace zelto::chat
