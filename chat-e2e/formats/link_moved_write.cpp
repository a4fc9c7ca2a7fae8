#include "chat-e2e/formats/link_moved.hpp"

#include <charconv>
#include <string_view>

#include "base/json_string.hpp"
#include "base/overloaded.hpp"

namespace zelto::chat_e2e {

namespace {

// Appends straight into the wiped output: no text of the record passes through a buffer of its
// own on the way.
class MovedWriter {
 public:
  explicit MovedWriter(crypto::SecretBytes& out) : out_(out) {}

  void raw(std::string_view text) { out_.insert(out_.end(), text.begin(), text.end()); }
  void string(std::string_view text) { base::append_json_string(out_, text); }
  template <class Integer>
  void integer(Integer value) {
    char digits[24];
    const auto written = std::to_chars(digits, digits + sizeof digits, value);
    raw(std::string_view(digits, static_cast<std::size_t>(written.ptr - digits)));
  }
  // `,"key":` (or without the comma for an object's first key).
  void key(std::string_view name, bool first = false) {
    if (!first) out_.push_back(',');
    string(name);
    out_.push_back(':');
  }

 private:
  crypto::SecretBytes& out_;
};

void write_item(MovedWriter& w, const MovedMessage& item) {
  w.raw("{");
  w.key("id", true);
  w.string(item.id);
  w.key("conversation_id");
  w.string(item.conversation_id);
  w.key("seq");
  w.integer(item.seq);
  w.key("sender");
  w.string(item.sender);
  w.key("created_at_ms");
  w.integer(item.created_at_ms);
  if (item.body) {
    w.key("body");
    w.string(*item.body);
  }
  w.key("deleted");
  w.raw(item.deleted ? "true" : "false");
  w.key("changed_seq");
  w.integer(item.changed_seq);
  w.key("search_key");
  w.string(item.search_key);
  w.raw("}");
}

// Room for the whole text at once, so the buffer is seldom copied (and wiped) while it grows:
// the texts, a sixth more for escapes, and the keys and numbers of each item.
std::size_t estimated_size(const MovedPage& page) {
  constexpr std::size_t per_item_bytes = 200;
  std::size_t size = 64;
  for (const MovedMessage& item : page.items) {
    const std::size_t texts = item.id.size() + item.conversation_id.size() + item.sender.size() +
                              (item.body ? item.body->size() : 0) + item.search_key.size();
    size += per_item_bytes + texts + texts / 6;
  }
  return size;
}

}  // namespace

crypto::SecretBytes moved_write(const Moved& record) {
  crypto::SecretBytes out;
  MovedWriter w(out);
  std::visit(base::Overloaded{
                 [&](const MovedPage& page) {
                   out.reserve(estimated_size(page));
                   w.raw(R"({"k":"page","total":)");
                   w.integer(page.total);
                   w.raw(R"(,"items":[)");
                   for (std::size_t i = 0; i < page.items.size(); ++i) {
                     if (i > 0) w.raw(",");
                     write_item(w, page.items[i]);
                   }
                   w.raw("]}");
                 },
                 [&](const MovedJoined& joined) {
                   w.raw(R"({"k":"joined","chats":[)");
                   for (std::size_t i = 0; i < joined.chats.size(); ++i) {
                     if (i > 0) w.raw(",");
                     w.string(joined.chats[i]);
                   }
                   w.raw("]}");
                 },
             },
             record);
  return out;
}

}  // namespace zelto::chat_e2e
