#pragma once
// The server's message search over the chat model's stored messages, as GET v1/search/messages
// answers it: every word of `q` must begin a word of a message's text or of one of its files'
// names (letters compared without case), in the chats the account is in (`conversation_id`: one
// of them), from one sender (`from`), between two times (`after`, `before`), of one kind
// (`kind`: files, media or links); deleted messages and a thread's own replies are not found.
// The newest come first, in pages (`offset`, `limit`, default 20, at most 50), with where each
// matched (the UTF-16 ranges of the matched beginnings) and, with `facets=kinds`, the counts by
// kind. An empty `q` finds every message the filters let through.

#include <string>
#include <string_view>
#include <vector>

#include "tests/fake_server/chat_model.hpp"
#include "tests/fake_server/fake_server.hpp"

namespace zelto::fake {

struct TextRange {
  std::uint32_t start = 0;  // in UTF-16 code units
  std::uint32_t len = 0;

  friend bool operator==(const TextRange&, const TextRange&) = default;
};

// The words of a text, as the search splits it: runs of letters and digits (any non-ASCII
// character counts as a letter), each with its byte offset.
struct TextWord {
  std::size_t at = 0;
  std::string_view text;
};
std::vector<TextWord> search_words(std::string_view text);

// Where the query's words begin words of `text`; empty when some query word begins none.
std::vector<TextRange> search_ranges(std::string_view text, const std::vector<std::string>& query);

// The answer of one search request by `viewer`, under the model's lock (inside `read`).
FakeResponse message_search_answer(const ChatModel& chats,
                                   const std::vector<ChatConversation>& conversations,
                                   const CapturedRequest& request, const std::string& viewer);

}  // namespace zelto::fake
