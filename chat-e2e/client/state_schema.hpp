#pragma once
// The client's twelve tables, created when missing, in one batch. No table declares an index or
// a foreign key; times are milliseconds from `e2e_now_ms`, group ids the MLS group id bytes,
// identities the credential text "chat:<user_id>:<device_id>".

#include <string_view>

namespace zelto::chat_e2e {

extern const std::string_view state_schema_sql;
// Rebuilds a file's item record of the older form, a rowid table, in the form above: keyed by
// the item id alone, each item recorded touches one b-tree instead of two.
extern const std::string_view processed_rebuild_sql;

}  // namespace zelto::chat_e2e
