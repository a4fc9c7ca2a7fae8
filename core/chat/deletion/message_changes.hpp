#pragma once
// One page of a chat's changes since a revision (GET v1/conversations/{id}/changes): the
// changed messages, whether more follow, the revision reached and the ids hidden for the person.

#include <cstdint>
#include <vector>

#include "core/json/json_reader.hpp"
#include "core/records/message.hpp"

namespace zelto::chat {

struct MessageChanges {
  std::vector<core::Message> items;
  bool has_more = false;
  std::int64_t last_rev = 0;
  std::vector<core::Uuid> hidden_ids;  // empty when absent
};

core::json::Status read_json(core::json::Reader& reader, MessageChanges& changes);

}  // namespace zelto::chat
