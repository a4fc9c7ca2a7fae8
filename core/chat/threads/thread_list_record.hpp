#pragma once
// One page of the thread list as the server hands it out, answered to the page unchanged.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/json/json_reader.hpp"
#include "core/json/json_writer.hpp"
#include "core/records/message.hpp"

namespace zelto::chat {

struct ThreadCard {
  core::Message root;
  std::vector<core::Message> last_replies;
  std::uint32_t unread = 0;
  bool following = false;
  std::int64_t last_read_seq = 0;

  friend bool operator==(const ThreadCard&, const ThreadCard&) = default;
};

struct ThreadList {
  std::vector<ThreadCard> items;
  std::optional<std::string> next_cursor;  // none on the last page
  std::optional<std::uint32_t> unread_threads;

  friend bool operator==(const ThreadList&, const ThreadList&) = default;
};

// Every key of a card is required; a list needs `items`.
core::json::Status read_json(core::json::Reader& reader, ThreadCard& card);
core::json::Status read_json(core::json::Reader& reader, ThreadList& list);

// Keys in declaration order, absent values as null.
void write_json(core::json::Writer& writer, const ThreadCard& card);
void write_json(core::json::Writer& writer, const ThreadList& list);

}  // namespace zelto::chat
