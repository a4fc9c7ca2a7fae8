#pragma once
// The page's message search. This core keeps no end-to-end engine, so there is no local
// encrypted history to search: the server's page is the whole answer, every item completed
// with its edit deadline.

#include <string>

#include <boost/asio/awaitable.hpp>

#include "core/api/search_query.hpp"
#include "core/base/error.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/records/message_search_results.hpp"

namespace zelto::chat {

// GET v1/search/messages with the query unchanged, through the authorised call; then each item
// gets `editable_until` from the signed-in user and the edit window. Changes no chat state and
// emits nothing.
boost::asio::awaitable<core::CoreResult<core::MessageSearchResults>> chat_search_messages(
    CoreClient& client, core::SearchQuery query);

// The page's answer: the results as one JSON object.
std::string message_search_answer_json(const core::MessageSearchResults& results);

}  // namespace zelto::chat
