/*
 * Turns typed calls into single HTTP requests and leaves sending and reading the answer to the
 * api_send family. The functions build the request with api_request_build, add a query or a JSON
 * body where needed, and move it into the sender whose result type fits. They are coroutines that
 * start only when awaited, so the client and the token view are read then, while ids and the
 * search query are taken by value and live in the coroutine.
 */
#include "core/api/api_search.hpp"

#include <string>
#include <utility>

#include "core/json/json_writer.hpp"

namespace zelto::core {

boost::asio::awaitable<CoreResult<MessageSearchResults>> api_search_messages(const ApiClient& api,
                                                                             std::string_view token,
                                                                             SearchQuery query) {
  ApiRequest request = api_request_build(api, "GET", "v1/search/messages", token);
  request.query(api_search_query(query));
  co_return co_await api_send_json<MessageSearchResults>(std::move(request));
}

boost::asio::awaitable<CoreResult<Attachment>> api_attachment_get(const ApiClient& api,
                                                                  std::string_view token,
                                                                  Uuid attachment_id) {
  ApiRequest request =
      api_request_build(api, "GET", "v1/attachments/" + attachment_id.to_string(), token);
  co_return co_await api_send_json<Attachment>(std::move(request));
}

boost::asio::awaitable<CoreResult<JsonText>> api_photo_set(const ApiClient& api,
                                                           std::string_view token,
                                                           PhotoTarget target,
                                                           std::optional<Uuid> attachment_id) {
  const std::string path = photo_request_path(target);
  // The same test picks the method here and the body below, so a PUT carries its attachment id and
  // a DELETE carries no body; keep the two in step.
  ApiRequest request = api_request_build(api, attachment_id ? "PUT" : "DELETE", path, token);
  if (attachment_id) {
    json::Writer body;
    body.begin_object();
    body.field("attachment_id", *attachment_id);
    body.end_object();
    request.json_body(body.take());
  }
  co_return co_await api_send_json_value(std::move(request));
}

boost::asio::awaitable<CoreResult<void>> api_space_member_remove(const ApiClient& api,
                                                                 std::string_view token,
                                                                 Uuid space_id, Uuid user_id) {
  ApiRequest request = api_request_build(
      api, "DELETE", "v1/spaces/" + space_id.to_string() + "/members/" + user_id.to_string(),
      token);
  // An answer outside 200-299, a 404 included, comes back as an error, so removing someone twice
  // succeeds twice only if the server answers 2xx both times.
  co_return co_await api_send_empty(std::move(request));
}

}  // namespace zelto::core
