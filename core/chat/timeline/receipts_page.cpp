/*
 * Turns the query into form-encoded pairs, appends them to the message's receipts path and returns
 * the authorised call's result unchanged. No chat state is read or written apart from the session
 * used for the call.
 */
#include "core/chat/timeline/receipts_page.hpp"

#include <utility>

#include "core/chat/client/core_client.hpp"
#include "core/net/form_urlencoded.hpp"
#include "core/session/authorized_call.hpp"

namespace zelto::chat {
namespace {

core::QueryPairs receipts_query_pairs(const ReceiptsQuery& query) {
  core::QueryPairs pairs;
  if (query.tab) pairs.emplace_back("tab", *query.tab == ReceiptsTab::read ? "read" : "not_read");
  if (query.cursor) pairs.emplace_back("cursor", *query.cursor);
  // False is expressed by leaving the parameter out; "false" is never sent.
  if (query.counts_only) pairs.emplace_back("counts_only", "true");
  return pairs;
}

}  // namespace

boost::asio::awaitable<core::CoreResult<core::Receipts>> chat_receipts_page(CoreClient& client,
                                                                            Uuid message_id,
                                                                            ReceiptsQuery query) {
  std::string path = "v1/messages/" + message_id.to_string() + "/receipts";
  // Form-encoded, so a cursor cannot add parameters or leave the query.
  const core::QueryPairs pairs = receipts_query_pairs(query);
  // A query with tab `read` and `counts_only` gives "?tab=read&counts_only=true"; an empty query
  // adds no "?" either.
  if (!pairs.empty()) path += "?" + core::form_urlencode(pairs);
  co_return co_await core::chat_authorized_call<core::Receipts>(client.session(), "GET", path);
}

}  // namespace zelto::chat
