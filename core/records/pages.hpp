#pragma once
// The wrappers in which the server hands out things that come in numbers: plain lists, cursor
// pages, pages of a chat's history and of a thread, and one page of message search results.
// Each item is read by its own record's rules; one item that does not read fails the whole answer.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/base/uuid.hpp"
#include "core/json/json_reader.hpp"
#include "core/json/json_record.hpp"
#include "core/records/conversation_summary.hpp"
#include "core/records/message.hpp"
#include "core/records/message_search_results.hpp"

namespace zelto::core {

// A plain list: all items of the answer.
template <class T>
struct Items {
  std::vector<T> items;

  friend bool operator==(const Items&, const Items&) = default;
};

// A list handed out in pages; next_cursor is passed back unchanged and is none on the last page.
template <class T>
struct Page {
  std::vector<T> items;
  std::optional<std::string> next_cursor;

  friend bool operator==(const Page&, const Page&) = default;
};

// One page of a chat's history.
struct MessagePage {
  std::vector<Message> items;
  bool has_more = false;  // older messages exist
  std::optional<bool> has_more_after;
  std::optional<std::int64_t> from_seq;
  std::optional<std::int64_t> to_seq;

  friend bool operator==(const MessagePage&, const MessagePage&) = default;
};

// One page of a thread's replies.
struct ThreadPage {
  Message root;
  std::vector<Message> items;
  bool has_more_before = false;
  bool has_more_after = false;
  bool following = false;
  std::int64_t last_read_seq = 0;
  std::optional<Draft> draft;

  friend bool operator==(const ThreadPage&, const ThreadPage&) = default;
};

template <class T>
json::Status read_json(json::Reader& reader, Items<T>& list) {
  return json::read_record(reader, json::required("items", list.items));
}

template <class T>
json::Status read_json(json::Reader& reader, Page<T>& page) {
  return json::read_record(reader, json::required("items", page.items),
                           json::optional("next_cursor", page.next_cursor));
}

json::Status read_json(json::Reader& reader, MessagePage& page);
json::Status read_json(json::Reader& reader, ThreadPage& page);

}  // namespace zelto::core
