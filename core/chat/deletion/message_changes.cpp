/*
 * Reads one page of changes; the list of messages, the flag and the revision must be present,
 * while an absent list of hidden ids is accepted and leaves none.
 */
#include "core/chat/deletion/message_changes.hpp"

#include "core/json/json_record.hpp"

namespace zelto::chat {

core::json::Status read_json(core::json::Reader& reader, MessageChanges& changes) {
  return core::json::read_record(reader, core::json::required("items", changes.items),
                                 core::json::required("has_more", changes.has_more),
                                 core::json::required("last_rev", changes.last_rev),
                                 core::json::defaulted("hidden_ids", changes.hidden_ids));
}

}  // namespace zelto::chat
