#pragma once
// Deletions in the account's stored history ("state.db"): messages hidden for the person and a
// chat's history cleared up to a position. Each runs in one transaction and answers the bodies
// it emptied, in the order read, so the caller can remove the files they name. Values are bound
// as parameters.

#include <cstdint>
#include <variant>
#include <vector>

#include "base/sqlite.hpp"
#include "core/base/uuid.hpp"

namespace zelto::core {

// The messages with these ids, in whatever chat each is stored.
struct HiddenMessages {
  std::vector<Uuid> ids;
};
// Every message of the chat at or below `seq`.
struct ClearedUpTo {
  std::int64_t seq = 0;
};
using DeletionScope = std::variant<HiddenMessages, ClearedUpTo>;

using StoredBodies = std::vector<std::vector<std::uint8_t>>;

// Hidden rows lose their body and search text and are marked deleted and hidden; an id with no
// row gets a tombstone under `conversation_id`, so the message is never stored later. A cleared
// position only rises, and a message at or below it is not stored afterwards. On any failure the
// transaction is rolled back and nothing of it remains.
base::sqlite::SqlResult<StoredBodies> stored_apply_deletions(base::sqlite::Db& db,
                                                             const Uuid& conversation_id,
                                                             const DeletionScope& scope);

}  // namespace zelto::core
