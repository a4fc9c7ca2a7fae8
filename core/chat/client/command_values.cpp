/*
 * Reads and writes the small JSON arguments of chat commands. Each reader parses into a local
 * value and assigns the caller's object only on success, so a failed read leaves the caller's
 * value as it was.
 */
#include "core/chat/client/command_values.hpp"

#include <array>
#include <utility>

#include "core/json/json_field_table.hpp"
#include "core/json/json_record.hpp"

namespace zelto::chat {

namespace json = core::json;

namespace {

// A new tab needs an entry here and a larger array size, as receipts_tab_read knows only these
// texts.
constexpr std::array<json::EnumText<ReceiptsTab>, 2> receipts_tab_texts{{
    {"read", ReceiptsTab::read},
    {"not_read", ReceiptsTab::not_read},
}};

// Declaration order: the array form reads by it and the writer writes in it.
template <class R>  // ForwardItem, or const ForwardItem for writing
auto forward_item_fields(R& f) {
  // One list serves read_json and write_json, so the two directions cannot drift apart in names or
  // order.
  return json::fields(json::required("message_id", f.message_id),
                      json::required("client_msg_id", f.client_msg_id));
}

}  // namespace

json::Status receipts_tab_read(json::Reader& reader, std::optional<ReceiptsTab>& tab) {
  // Null is a valid answer here: it clears an earlier choice, and skip() still has to consume the
  // null so that the reader moves on to what follows.
  if (reader.is_null()) {
    tab.reset();
    return reader.skip();
  }
  ReceiptsTab value{};
  if (json::Status status = json::read_enum<ReceiptsTab>(reader, value, receipts_tab_texts);
      !status) {
    return status;
  }
  tab = value;
  return {};
}

json::Status read_json(json::Reader& reader, ForwardItem& item) {
  ForwardItem f;
  json::Status status = json::read_record_or_array(reader, forward_item_fields(f));
  if (status) item = f;
  return status;
}

void write_json(json::Writer& writer, const ForwardItem& item) {
  json::write_fields(writer, forward_item_fields(item));
}

json::Status search_query_read(json::Reader& reader, core::SearchQuery& query) {
  core::SearchQuery q;
  // The order of this list is the position in the array form: the second element is
  // conversation_id, the sixth is kind. Inserting a member in the middle would shift the meaning
  // of the later ones for callers that send arrays.
  json::Status status = read_record_or_array(
      reader, json::required("q", q.q), json::optional("conversation_id", q.conversation_id),
      json::optional("from", q.from), json::optional("after", q.after),
      json::optional("before", q.before), json::optional("kind", q.kind, core::search_kind_read),
      json::defaulted("newest", q.newest), json::defaulted("offset", q.offset),
      json::defaulted("limit", q.limit), json::defaulted("facets", q.facets));
  if (status) query = std::move(q);
  return status;
}

}  // namespace zelto::chat
