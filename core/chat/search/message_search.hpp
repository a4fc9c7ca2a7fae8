#pragma once
// The page's message search. The server searches every chat it can read; the text of encrypted
// chats exists only in this computer's local history, so that is searched too and its matches
// are merged into the server's page. A search inside a chat that is, or cannot be told not to
// be, encrypted never asks the server: its words would leave the computer.

#include <string>

#include <boost/asio/awaitable.hpp>

#include "core/api/search_query.hpp"
#include "core/base/error.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/records/message_search_results.hpp"

namespace zelto::chat {

// Searches the open account's local history (not for links; a failure is logged as "local
// search" and leaves no local matches). Inside one chat known as encrypted the local matches are
// the whole answer; when it cannot be told whether the chat is encrypted, the search fails with
// that error and nothing is sent. Otherwise GET v1/search/messages with the query unchanged,
// through the authorised call, and the local matches merged in; offline or timed out with local
// matches, those alone are answered. Every item then gets `editable_until` from the signed-in
// user and the edit window. Changes no chat state and emits nothing.
boost::asio::awaitable<core::CoreResult<core::MessageSearchResults>> chat_search_messages(
    CoreClient& client, core::SearchQuery query);

// The page's answer: the results as one JSON object.
std::string message_search_answer_json(const core::MessageSearchResults& results);

}  // namespace zelto::chat
