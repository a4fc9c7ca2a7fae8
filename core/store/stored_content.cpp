#include "core/store/stored_content.hpp"

#include "core/json/json_field_table.hpp"

namespace zelto::core {

namespace {

// The body is the first level, its lists the second, the records in them the third.
constexpr int files_level = 3;

json::Status reactions_read(json::Reader& r, std::vector<ReactionEntry>& out) {
  out.clear();
  return r.array([&]() -> json::Status {
    ReactionEntry entry;
    if (json::Status read = reaction_entry_read(r, entry); !read) return read;
    out.push_back(std::move(entry));
    return {};
  });
}

json::Status files_read(json::Reader& r, std::vector<StoredFile>& out) {
  out.clear();
  return r.array([&]() -> json::Status {
    StoredFile file;
    if (json::Status read = stored_file_read(r, file, files_level); !read) return read;
    out.push_back(std::move(file));
    return {};
  });
}

}  // namespace

json::Status reaction_entry_read(json::Reader& r, ReactionEntry& out) {
  out = ReactionEntry{};
  return json::read_struct(
      r, "ReactionEntry",
      json::fields(json::required("emoji", out.emoji), json::required("users", out.users)));
}

std::string content_write(const Content& content) {
  json::Writer w;
  w.begin_object();
  w.field("text", content.text);
  w.field_if("reply_to", content.reply_to);
  if (!content.mentions.empty()) w.field("mentions", content.mentions);
  w.field_if("edited_at", content.edited_at);
  if (!content.reactions.empty()) {
    w.key("reactions");
    w.begin_array();
    for (const ReactionEntry& entry : content.reactions) {
      w.begin_object();
      w.field("emoji", entry.emoji);
      w.field("users", entry.users);
      w.end_object();
    }
    w.end_array();
  }
  if (!content.files.empty()) {
    w.key("files");
    w.begin_array();
    for (const StoredFile& file : content.files) stored_file_write(w, file);
    w.end_array();
  }
  if (content.voice) w.field("voice", true);
  if (content.poll) {
    w.key("poll");
    stored_poll_write(w, *content.poll);
  }
  if (content.link_preview) stored_preview_write(w, content.link_preview);
  w.end_object();
  return w.take();
}

Result<Content, json::ReadError> content_read(std::string_view body) {
  auto document = json::Document::parse(body);
  if (!document) return fail(std::move(document).error());
  json::Reader r(*document);
  Content content;
  json::Status read = json::read_struct(
      r, "Content",
      json::fields(json::defaulted("text", content.text),
                   json::optional("reply_to", content.reply_to),
                   json::defaulted("mentions", content.mentions),
                   json::optional("edited_at", content.edited_at),
                   json::defaulted("reactions", content.reactions, reactions_read),
                   json::defaulted("files", content.files, files_read),
                   json::defaulted("voice", content.voice),
                   json::optional("poll", content.poll, stored_poll_read),
                   json::optional("link_preview", content.link_preview, stored_preview_read)));
  if (!read) return fail(std::move(read).error());
  if (json::Status done = r.done(); !done) return fail(std::move(done).error());
  return content;
}

Result<Content, json::ReadError> content_read(std::span<const std::uint8_t> body) {
  return content_read(std::string_view(reinterpret_cast<const char*>(body.data()), body.size()));
}

}  // namespace zelto::core
