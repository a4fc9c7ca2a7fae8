/*
 * Turns a search text into one authorised GET and hands back the users of the answer, or the
 * call's error; the other function writes such a list as JSON.
 */
#include "core/chat/people/user_search.hpp"

#include <utility>

#include "core/base/text_trim.hpp"
#include "core/json/json_writer.hpp"
#include "core/net/form_urlencoded.hpp"
#include "core/records/pages.hpp"
#include "core/session/authorized_call.hpp"

namespace zelto::chat {

namespace asio = boost::asio;

asio::awaitable<core::CoreResult<std::vector<core::User>>> users_search(CoreClient& client,
                                                                        std::string query) {
  // Text of white space alone still makes a request, with an empty q.
  const core::QueryPairs pairs{{"q", std::string(core::trim_white_space(query))},
                               {"limit", std::to_string(user_search_limit)}};
  // Encoding keeps an & or = typed in the query from being read as a further parameter.
  const std::string path = "v1/users?" + core::form_urlencode(pairs);
  auto answer =
      co_await core::chat_authorized_call<core::Items<core::User>>(client.session(), "GET", path);
  if (!answer) co_return fail(std::move(answer).error());
  co_return std::move(answer).value().items;
}

std::string users_search_answer_json(const std::vector<core::User>& users) {
  core::json::Writer writer;
  core::json::write_json(writer, users);
  return writer.take();
}

}  // namespace zelto::chat
