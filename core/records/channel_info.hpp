#pragma once
// What a channel has beyond a group: its space, who may see it and who may post.

#include <optional>
#include <string>

#include "core/base/uuid.hpp"
#include "core/json/json_reader.hpp"
#include "core/json/json_writer.hpp"

namespace zelto::core {

// Visibility and posting policy are free text: the client sends "public"/"private" and
// "everyone"/"admins" but accepts whatever the server keeps.
struct ChannelInfo {
  Uuid space_id;
  std::string visibility;
  bool is_default = false;
  std::string posting_policy;
  bool allow_thread_replies = false;
  std::optional<std::string> topic;
  std::optional<std::string> description;
  bool read_only = false;  // the space is archived
  bool can_post = true;

  friend bool operator==(const ChannelInfo&, const ChannelInfo&) = default;
};

json::Status read_json(json::Reader& reader, ChannelInfo& channel);
// The nine keys in declaration order, absent values as null.
void write_json(json::Writer& writer, const ChannelInfo& channel);

}  // namespace zelto::core
