/*
 * Reads the send options and link preview drafts that the page hands in, and brings the options
 * into a consistent form. Reading checks only the shape; rules between members, such as a quote
 * needing a reply target, are applied by the separate normalising step.
 */
#include "core/chat/client/send_options.hpp"

#include <utility>

#include "core/base/text_trim.hpp"
#include "core/chat/client/text_length.hpp"
#include "core/json/json_record.hpp"

namespace zelto::chat {

namespace json = core::json;

json::Status read_json(json::Reader& reader, LinkPreviewDraft& draft) {
  LinkPreviewDraft d;
  // The order of these fields is the array form: ["u", "t"] sets the url to "u" and the title to
  // "t" and leaves the rest unset, while [] fails for lack of a url.
  json::Status status = read_record_or_array(
      reader, json::required("url", d.url), json::optional("title", d.title),
      json::optional("description", d.description), json::optional("site_name", d.site_name),
      json::optional("image", d.image), json::optional("image_width", d.image_width),
      json::optional("image_height", d.image_height));
  if (status) draft = std::move(d);
  return status;
}

json::Status send_options_read(json::Reader& reader, SendOptions& options) {
  SendOptions o;
  if (reader.is_null()) {
    options = std::move(o);
    // The null still has to be consumed, so the reader stands behind it.
    return reader.skip();
  }
  json::Status status = read_record_or_array(
      reader, json::optional("reply_to_id", o.reply_to_id),
      json::optional("reply_quote", o.reply_quote), json::defaulted("silent", o.silent),
      json::defaulted("no_preview", o.no_preview), json::optional("link_preview", o.link_preview),
      json::optional("send_at", o.send_at), json::optional("thread_root_id", o.thread_root_id),
      json::defaulted("also_in_chat", o.also_in_chat));
  if (status) options = std::move(o);
  return status;
}

SendOptions send_options_normalise(SendOptions options) {
  if (options.reply_quote &&
      (!options.reply_to_id || core::trim_white_space(*options.reply_quote).empty())) {
    options.reply_quote.reset();
  }
  // Runs after the drop above, so only a quote that stays is cut: 1500 characters become the first
  // 1024.
  if (options.reply_quote) {
    options.reply_quote = text_first_scalars(*options.reply_quote, reply_quote_max_chars);
  }
  if (!options.thread_root_id) options.also_in_chat = false;
  return options;
}

}  // namespace zelto::chat
