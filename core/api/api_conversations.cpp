/*
 * Turns typed arguments into API requests and typed replies. The functions share one shape: build
 * the request from method, path and token, add a query or JSON body where the call has one, then
 * await the sender and return its result unchanged. Ids, cursors and new values are taken by
 * value, so the coroutine frame owns them, while the client and token are only referred to.
 */
#include "core/api/api_conversations.hpp"

#include <utility>

#include "core/api/api_send.hpp"
#include "core/net/config.hpp"

namespace zelto::core {

boost::asio::awaitable<CoreResult<MessagePage>> api_messages_page(const ApiClient& api,
                                                                  std::string_view token,
                                                                  Uuid conversation_id,
                                                                  HistoryCursor cursor,
                                                                  std::uint32_t limit) {
  ApiRequest request = api_request_build(
      api, "GET", "v1/conversations/" + conversation_id.to_string() + "/messages", token);
  // Message history and threads use this same query builder, so a change to it affects both. The
  // limit is passed on without a check here.
  request.query(api_history_query(limit, cursor));
  // ApiRequest cannot be copied, so it has to be moved into the sender. A caller that wants to try
  // again must call the whole function again, which builds a fresh request.
  co_return co_await api_send_json<MessagePage>(std::move(request));
}

boost::asio::awaitable<CoreResult<ThreadPage>> api_thread_page(const ApiClient& api,
                                                               std::string_view token,
                                                               Uuid root_message_id,
                                                               HistoryCursor cursor,
                                                               std::uint32_t limit) {
  ApiRequest request = api_request_build(
      api, "GET", "v1/messages/" + root_message_id.to_string() + "/thread", token);
  request.query(api_history_query(limit, cursor));
  co_return co_await api_send_json<ThreadPage>(std::move(request));
}

boost::asio::awaitable<CoreResult<Conversation>> api_conversation_get(const ApiClient& api,
                                                                      std::string_view token,
                                                                      Uuid conversation_id) {
  ApiRequest request =
      api_request_build(api, "GET", "v1/conversations/" + conversation_id.to_string(), token);
  co_return co_await api_send_json<Conversation>(std::move(request));
}

boost::asio::awaitable<CoreResult<Page<Member>>> api_conversation_members(
    const ApiClient& api, std::string_view token, Uuid conversation_id, std::string search,
    std::optional<std::string> cursor) {
  ApiRequest request = api_request_build(
      api, "GET", "v1/conversations/" + conversation_id.to_string() + "/members", token);
  // An absent cursor is passed on as such, which asks for the list without a position to continue
  // from.
  request.query(api_page_query(search, cursor));
  co_return co_await api_send_json<Page<Member>>(std::move(request));
}

boost::asio::awaitable<CoreResult<void>> api_message_delete(const ApiClient& api,
                                                            std::string_view token,
                                                            Uuid message_id) {
  ApiRequest request =
      api_request_build(api, "DELETE", "v1/messages/" + message_id.to_string(), token);
  // There is no record to parse in this reply, so the sender for empty answers is used in place of
  // the JSON one.
  co_return co_await api_send_empty(std::move(request));
}

boost::asio::awaitable<CoreResult<Conversation>> api_conversation_create(
    const ApiClient& api, std::string_view token, NewConversation conversation) {
  ApiRequest request = api_request_build(api, "POST", "v1/conversations", token);
  // This also sets the JSON content type, since the fresh request has none yet.
  request.json_body(api_new_conversation_body(conversation));
  co_return co_await api_send_json<Conversation>(std::move(request));
}

boost::asio::awaitable<CoreResult<ScheduledMessage>> api_scheduled_update(const ApiClient& api,
                                                                          std::string_view token,
                                                                          Uuid scheduled_id,
                                                                          ScheduledUpdate update) {
  ApiRequest request =
      api_request_build(api, "PATCH", "v1/scheduled/" + scheduled_id.to_string(), token);
  // The update is not looked at first, so one that changes nothing still goes out as a PATCH and
  // still expects a scheduled message back.
  request.json_body(api_scheduled_update_body(update));
  co_return co_await api_send_json<ScheduledMessage>(std::move(request));
}

}  // namespace zelto::core
