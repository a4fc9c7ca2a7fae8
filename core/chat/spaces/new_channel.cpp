/*
 * Reads the page's channel request and writes the server's body for it, turning two flags into
 * words: admins_only true and public false become posting_policy "admins" and visibility
 * "private".
 */
#include "core/chat/spaces/new_channel.hpp"

#include "core/base/text_trim.hpp"
#include "core/json/json_record.hpp"
#include "core/json/json_writer.hpp"

namespace zelto::chat {

core::json::Status read_json(core::json::Reader& reader, NewChannel& channel) {
  namespace json = core::json;
  // The order of these fields is the position order of the array form: title is element 0, public
  // 1, topic 2, admins_only 3. Moving a line would change what an array means, while the object
  // form would read the same.
  return json::read_record_or_array(
      reader, json::required("title", channel.title), json::required("public", channel.is_public),
      json::optional("topic", channel.topic), json::defaulted("admins_only", channel.admins_only),
      json::defaulted("allow_thread_replies", channel.allow_thread_replies),
      json::defaulted("member_ids", channel.member_ids));
}

std::string new_channel_body(const NewChannel& channel) {
  core::json::Writer w;
  w.begin_object();
  w.field("allow_thread_replies", channel.allow_thread_replies);
  w.field("member_ids", channel.member_ids);
  w.field("posting_policy", channel.admins_only ? "admins" : "everyone");
  w.field("title", core::trim_white_space(channel.title));
  if (channel.topic && !core::trim_white_space(*channel.topic).empty()) {
    w.field("topic", *channel.topic);
  }
  w.field("visibility", channel.is_public ? "public" : "private");
  w.end_object();
  return w.take();
}

}  // namespace zelto::chat
