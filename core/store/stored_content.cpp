/*
 * Converts a message body between Content and JSON through field tables that serve both
 * directions, so keys and order cannot drift apart between writing and reading. content_write
 * walks the table into a Writer; content_read parses the text, fills a fresh Content through the
 * same table and hands it back only if each step succeeded. Lists of reactions and files go
 * through their own read and write pairs.
 */
#include "core/store/stored_content.hpp"

#include "core/json/json_field_table.hpp"

namespace zelto::core {

namespace {

// The body is the first level, its lists the second, the records in them the third.
constexpr int files_level = 3;

template <class E>  // ReactionEntry, or const ReactionEntry for writing
auto reaction_entry_fields(E& e) {
  return json::fields(json::required("emoji", e.emoji), json::required("users", e.users));
}

// On a failure the entries read so far stay in the list; content_read then drops the whole
// Content, so its callers see no partial list.
json::Status reactions_read(json::Reader& r, std::vector<ReactionEntry>& out) {
  out.clear();
  return r.array([&]() -> json::Status {
    ReactionEntry entry;
    if (json::Status read = reaction_entry_read(r, entry); !read) return read;
    out.push_back(std::move(entry));
    return {};
  });
}

void reactions_write(json::Writer& w, const std::vector<ReactionEntry>& reactions) {
  w.begin_array();
  // The entry is const here, so the table is built for const ReactionEntry and refers to the
  // members without changing them.
  for (const ReactionEntry& entry : reactions) json::write_fields(w, reaction_entry_fields(entry));
  w.end_array();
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

void files_write(json::Writer& w, const std::vector<StoredFile>& files) {
  w.begin_array();
  for (const StoredFile& file : files) stored_file_write(w, file);
  w.end_array();
}

// Every member holding its default is left out, except "text".
template <class C>  // Content, or const Content for writing
auto content_fields(C& c) {
  // The order is part of the stored format: the array form matches values by position, so a member
  // inserted in the middle would shift older arrays. For example, ["hi"] sets text to "hi" and
  // leaves the rest at their defaults.
  return json::fields(
      json::defaulted("text", c.text), json::omit_when_empty("reply_to", c.reply_to),
      json::omit_when_empty("mentions", c.mentions),
      json::omit_when_empty("edited_at", c.edited_at),
      json::omit_when_empty("reactions", c.reactions, json::codec(reactions_read, reactions_write)),
      json::omit_when_empty("files", c.files, json::codec(files_read, files_write)),
      json::omit_when_empty("voice", c.voice),
      json::omit_when_empty("poll", c.poll, json::codec(stored_poll_read, stored_poll_write)),
      json::omit_when_empty("link_preview", c.link_preview,
                            json::codec(stored_preview_read, stored_preview_record_write)));
}

}  // namespace

json::Status reaction_entry_read(json::Reader& r, ReactionEntry& out) {
  // Clears what a reused object held before, so a failed read leaves none of the old values.
  out = ReactionEntry{};
  return json::read_struct(r, "ReactionEntry", reaction_entry_fields(out));
}

std::string content_write(const Content& content) {
  json::Writer w;
  json::write_fields(w, content_fields(content));
  return w.take();
}

Result<Content, json::ReadError> content_read(std::string_view body) {
  auto document = json::Document::parse(body);
  if (!document) return fail(std::move(document).error());
  json::Reader r(*document);
  Content content;
  json::Status read = json::read_struct(r, "Content", content_fields(content));
  if (!read) return fail(std::move(read).error());
  if (json::Status done = r.done(); !done) return fail(std::move(done).error());
  return content;
}

Result<Content, json::ReadError> content_read(std::span<const std::uint8_t> body) {
  return content_read(std::string_view(reinterpret_cast<const char*>(body.data()), body.size()));
}

}  // namespace zelto::core
