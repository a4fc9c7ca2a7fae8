/*
 * Sends the two inbox requests: one fetches a page and parses it into an Inbox, the other posts
 * the acknowledgement built from an InboxAck. Both return their failure as a result, and the sync
 * calls them in turn, page by page.
 */
#include "core/e2e/inbox_requests.hpp"

#include <string>

#include "core/e2e/key_service_reply.hpp"
#include "core/json/json_writer.hpp"

namespace zelto::e2e {

boost::asio::awaitable<core::CoreResult<Inbox>> api_e2e_inbox(const core::ApiClient& api,
                                                              std::string_view token) {
  // The limit caps one page; a longer inbox is read by calling again after an acknowledgement, as
  // long as the page says `more`.
  auto request = e2e_request(api, "GET", "v1/e2e/inbox", token);
  request.query({{"limit", std::to_string(inbox_page_limit)}});
  co_return co_await e2e_send_json<Inbox>(std::move(request));
}

boost::asio::awaitable<core::CoreResult<void>> api_e2e_inbox_ack(const core::ApiClient& api,
                                                                 std::string_view token,
                                                                 InboxAck ack) {
  // Success without a request: the caller cannot tell this from an acknowledgement the server
  // accepted.
  if (ack.items.empty() && ack.welcomes.empty()) co_return core::CoreResult<void>{};
  core::json::Writer body;
  body.begin_object();
  if (!ack.items.empty()) {
    body.key("items");
    body.begin_array();
    for (const auto& [chat, seq] : ack.items) {
      body.begin_object();
      body.field("conversation_id", chat);
      body.field("seq", seq);
      body.end_object();
    }
    body.end_array();
  }
  if (!ack.welcomes.empty()) body.field("welcomes", ack.welcomes);
  body.end_object();
  auto request = e2e_request(api, "POST", "v1/e2e/inbox/ack", token);
  request.json_body(body.take());
  co_return co_await core::api_send_empty(std::move(request));
}

}  // namespace zelto::e2e
