#pragma once
// The small argument values of the chat commands: the kind of a shared-items list, the tab of a
// receipts request, the items of a forward and the message search request.

#include <cstdint>
#include <optional>

#include "core/api/search_query.hpp"
#include "core/base/uuid.hpp"
#include "core/json/json_reader.hpp"
#include "core/json/json_writer.hpp"
#include "core/records/shared_kind.hpp"

namespace zelto::chat {

using core::SharedKind;

enum class ReceiptsTab : std::uint8_t { read, not_read };

// The page picks the new client message id, so a retried forward is not sent twice.
struct ForwardItem {
  core::Uuid message_id;
  core::Uuid client_msg_id;

  friend bool operator==(const ForwardItem&, const ForwardItem&) = default;
};

// Exact strings only; null (no tab chosen) reads as none.
core::json::Status receipts_tab_read(core::json::Reader& reader, std::optional<ReceiptsTab>& tab);

// Object or array form; both members required. The server receives the same two members.
core::json::Status read_json(core::json::Reader& reader, ForwardItem& item);
void write_json(core::json::Writer& writer, const ForwardItem& item);

// Object or array form, members in the order q, conversation_id, from, after, before, kind,
// newest, offset, limit, facets; only q is required.
core::json::Status search_query_read(core::json::Reader& reader, core::SearchQuery& query);

}  // namespace zelto::chat
