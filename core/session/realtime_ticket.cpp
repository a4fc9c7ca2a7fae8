#include "core/session/realtime_ticket.hpp"

#include <openssl/crypto.h>

#include "core/api/api_send.hpp"
#include "core/json/json_record.hpp"
#include "core/session/authorized_call.hpp"
#include "core/session/session_end.hpp"

namespace zelto::core {

namespace {

// Built outside the coroutine: g++ 12 warns falsely about an error moved into its frame.
CoreResult<RealtimeTicket> ticket_failure(CoreError error) { return fail(std::move(error)); }

CoreResult<RealtimeTicket> ticket_from(std::string& body) {
  auto ticket = json::read_document<RealtimeTicket>(body);
  if (!body.empty()) OPENSSL_cleanse(body.data(), body.size());
  if (!ticket) return fail(detail::api_decode_failure(ticket.error()));
  return std::move(ticket).value();
}

}  // namespace

json::Status read_json(json::Reader& reader, RealtimeTicket& ticket) {
  return json::read_struct(reader, "RealtimeTicket", json::required("ticket", ticket.ticket));
}

SessionEndKind api_error_session_revoked(const CoreError& error) {
  bool revoked = false;
  if (!session_ending_error(error, revoked)) return SessionEndKind::not_session_end;
  return revoked ? SessionEndKind::revoked : SessionEndKind::not_revoked;
}

boost::asio::awaitable<CoreResult<RealtimeTicket>> realtime_ticket_request(
    AccountSession& session, const base::SecretString& token) {
  // The token of this attempt, not the session's current one, and no last-contact stamp: that
  // is why this request does not go through chat_authorized_call.
  auto request =
      detail::authorized_request(session, "POST", "v1/realtime/ticket", token, std::nullopt);
  // Bound first: g++ 12 destroys temporaries of a co_await expression twice.
  auto sending = api_send(std::move(request));
  auto response = co_await std::move(sending);
  if (!response) {
    CoreError error = std::move(response).error();
    const auto kind = api_error_session_revoked(error);
    if (kind != SessionEndKind::not_session_end) {
      co_await session_end(session, token.view(), kind == SessionEndKind::revoked);
    }
    co_return ticket_failure(std::move(error));
  }
  co_return ticket_from(response->body);
}

}  // namespace zelto::core
