#include "core/records/channel_info.hpp"

#include <utility>

#include "core/json/json_record.hpp"

namespace zelto::core {

json::Status read_json(json::Reader& reader, ChannelInfo& channel) {
  ChannelInfo c;
  json::Status status = json::read_struct(
      reader, "ChannelInfo", json::required("space_id", c.space_id),
      json::required("visibility", c.visibility), json::defaulted("is_default", c.is_default),
      json::required("posting_policy", c.posting_policy),
      json::defaulted("allow_thread_replies", c.allow_thread_replies),
      json::optional("topic", c.topic), json::optional("description", c.description),
      json::defaulted("read_only", c.read_only), json::defaulted("can_post", c.can_post));
  if (status) channel = std::move(c);
  return status;
}

void write_json(json::Writer& writer, const ChannelInfo& channel) {
  writer.begin_object();
  writer.field("space_id", channel.space_id);
  writer.field("visibility", channel.visibility);
  writer.field("is_default", channel.is_default);
  writer.field("posting_policy", channel.posting_policy);
  writer.field("allow_thread_replies", channel.allow_thread_replies);
  writer.field("topic", channel.topic);
  writer.field("description", channel.description);
  writer.field("read_only", channel.read_only);
  writer.field("can_post", channel.can_post);
  writer.end_object();
}

}  // namespace zelto::core
