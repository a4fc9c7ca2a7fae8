#pragma once
// The channel the page asks to make in a space, and the body of that request.

#include <optional>
#include <string>
#include <vector>

#include "core/base/uuid.hpp"
#include "core/json/json_reader.hpp"

namespace zelto::chat {

struct NewChannel {
  std::string title;
  bool is_public = false;
  std::optional<std::string> topic;
  bool admins_only = false;
  bool allow_thread_replies = false;
  std::vector<core::Uuid> member_ids;

  friend bool operator==(const NewChannel&, const NewChannel&) = default;
};

// The object form by key, or the array form by position; `title` and `public` are required.
core::json::Status read_json(core::json::Reader& reader, NewChannel& channel);

// Keys in ascending byte order: the title trimmed, `topic` untrimmed and only when it is not
// blank; the server judges every value itself.
std::string new_channel_body(const NewChannel& channel);

}  // namespace zelto::chat
