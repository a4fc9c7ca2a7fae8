#include "core/records/channel_info.hpp"

#include <utility>

#include "core/json/json_field_table.hpp"
#include "core/json/json_record.hpp"

namespace zelto::core {

namespace {

// Declaration order: the array form reads by it and the writer writes in it.
template <class R>  // ChannelInfo, or const ChannelInfo for writing
auto channel_info_fields(R& c) {
  return json::fields(
      json::required("space_id", c.space_id), json::required("visibility", c.visibility),
      json::defaulted("is_default", c.is_default),
      json::required("posting_policy", c.posting_policy),
      json::defaulted("allow_thread_replies", c.allow_thread_replies),
      json::optional("topic", c.topic), json::optional("description", c.description),
      json::defaulted("read_only", c.read_only), json::defaulted("can_post", c.can_post));
}

}  // namespace

json::Status read_json(json::Reader& reader, ChannelInfo& channel) {
  ChannelInfo c;
  json::Status status = json::read_struct(reader, "ChannelInfo", channel_info_fields(c));
  if (status) channel = std::move(c);
  return status;
}

void write_json(json::Writer& writer, const ChannelInfo& channel) {
  json::write_fields(writer, channel_info_fields(channel));
}

}  // namespace zelto::core
