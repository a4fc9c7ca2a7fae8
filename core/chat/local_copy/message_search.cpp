/*
 * Runs a message search on the server and completes each found item with its edit deadline;
 * turning the results into JSON is a separate step. The query becomes the URL's query string, and
 * a failed call is answered with its own error. Chat state is read once, after the answer has
 * arrived, so the deadlines rest on the user and window held at that moment.
 */
#include "core/chat/local_copy/message_search.hpp"

#include <optional>
#include <utility>

#include "core/chat/client/message_editable.hpp"
#include "core/json/json_writer.hpp"
#include "core/net/form_urlencoded.hpp"
#include "core/session/authorized_call.hpp"

namespace zelto::chat {

namespace asio = boost::asio;

asio::awaitable<core::CoreResult<core::MessageSearchResults>> chat_search_messages(
    CoreClient& client, core::SearchQuery query) {
  const std::string path =
      "v1/search/messages?" + core::form_urlencode(core::api_search_query(query));
  auto answer = co_await core::chat_authorized_call<core::MessageSearchResults>(client.session(),
                                                                                "GET", path);
  if (!answer) co_return fail(std::move(answer).error());
  core::MessageSearchResults results = std::move(answer).value();

  struct Editing {
    std::optional<Uuid> me;
    std::optional<std::int64_t> window;
  };
  // Both values are copied out in one hold of the chat state, so they belong together and the loop
  // needs no further access to it.
  const Editing editing = client.chat().with([](const ChatState& state) {
    return Editing{state.me_id, state.edit_window_seconds};
  });
  for (core::Message& item : results.items) {
    item = message_fill_editable_until(std::move(item), editing.me, editing.window);
  }
  co_return results;
}

std::string message_search_answer_json(const core::MessageSearchResults& results) {
  core::json::Writer writer;
  core::write_json(writer, results);
  return writer.take();
}

}  // namespace zelto::chat
